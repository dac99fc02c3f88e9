#!/usr/bin/env python3
"""showpack.exe studio under Wine against hostile folders and neighbours, byte-exact over raw
loopback sockets: links inside the folder (to a file, to a folder) and 8.3 names are refused like
any path that leaves the folder; bodies in other framings, oversized or not UTF-8 are refused before
they are read; idle connections do not keep the page waiting; a second studio gets neither the port
nor the show. Every loop is bounded in count, every wait in time.

usage: exe_hostile_test.py --showpack-exe PATH --runtime showsaver.scr --wine-run scripts/wine-run.sh
Prints 'N passed, N failed'; exit 1 on failure."""
import argparse
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import traceback
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Studio  # noqa: E402
from pictures import gradient, png  # noqa: E402


def exchange(port, data, timeout=10.0, pause_after=None):
    """Sends data on a new connection; the status line's code of what comes back (0: none)."""
    s = socket.create_connection(('127.0.0.1', port), timeout=timeout)
    try:
        s.sendall(data)
        got = b''
        deadline = time.time() + timeout
        while time.time() < deadline:
            try:
                chunk = s.recv(65536)
            except (socket.timeout, ConnectionResetError):
                break
            if not chunk:
                break
            got += chunk
            if b'\r\n\r\n' in got and pause_after is None:
                head, _, body = got.partition(b'\r\n\r\n')
                length = [int(v) for k, v in (line.split(b':', 1) for line in head.split(b'\r\n')[1:])
                          if k.strip().lower() == b'content-length']
                if length and len(body) >= length[0]:
                    break
        return int(got.split(b' ', 2)[1]) if got.startswith(b'HTTP/1.1 ') else 0
    finally:
        s.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--showpack-exe', required=True)
    parser.add_argument('--runtime', required=True)
    parser.add_argument('--wine-run', required=True)
    args = parser.parse_args()

    work = tempfile.mkdtemp(prefix='studio-exe-hostile-')
    shutil.copy(args.showpack_exe, os.path.join(work, 'showpack.exe'))
    show = os.path.join(work, 'show')
    outside = os.path.join(work, 'outside')
    os.makedirs(show)
    os.makedirs(outside)
    picture = png(gradient(32, 24, (250, 150, 60)))
    for path in (os.path.join(show, 'inside.png'), os.path.join(outside, 'secret.png')):
        with open(path, 'wb') as f:
            f.write(picture)
    with open(os.path.join(show, 'notes.scrapbook'), 'wb') as f:
        f.write(b'private notes')
    shutil.copy(args.runtime, os.path.join(show, 'show.scr'))
    # A description of its own: a folder without one starts as the photo show of its pictures,
    # which would name what the links lead to.
    with open(os.path.join(show, 'show.json'), 'w') as f:
        f.write('{"items": []}\n')
    os.symlink(os.path.join(outside, 'secret.png'), os.path.join(show, 'link.png'))
    os.symlink(outside, os.path.join(show, 'elsewhere'))

    results = []
    command = [os.path.abspath(args.wine_run), 'showpack.exe']
    studio = Studio(command, 'show', cwd=work, timeout=120)
    try:
        port = int(studio.base.rsplit(':', 1)[1])
        host = f'Host: 127.0.0.1:{port}\r\n'.encode()
        token = studio.token.encode()

        def get(route, **params):
            params['token'] = studio.token
            query = urllib.parse.urlencode(params, quote_via=urllib.parse.quote).encode()
            return exchange(port, b'GET ' + route.encode() + b'?' + query + b' HTTP/1.1\r\n' + host + b'\r\n')

        def post(route, headers, body):
            return exchange(port, b'POST ' + route.encode() + b'?token=' + token + b' HTTP/1.1\r\n' + host +
                            b'Content-Type: application/json\r\n' + headers + b'\r\n' + body)

        def case(what, got, want):
            results.append((what, got == want, f'{got} (want {want})'))

        # Paths: what leaves the folder by a link or a second name is refused like '..'.
        case('a picture in the folder', get('/api/thumb', file='inside.png'), 200)
        case('a link to a file outside', get('/api/thumb', file='link.png'), 403)
        case('a picture through a link to a folder outside', get('/api/thumb', file='elsewhere/secret.png'), 403)
        case('a built show', get('/api/download', file='show.scr'), 200)
        case('an 8.3 name that is no .scr in its long form', get('/api/download', file='note~snu.scr'), 403)
        case('the same, upper case', get('/api/download', file='NOTE~SNU.SCR'), 403)
        case('the long name', get('/api/download', file='notes.scrapbook'), 403)
        case('a path that is not UTF-8',
             exchange(port, b'GET /api/thumb?token=' + token + b'&file=%FF.png HTTP/1.1\r\n' + host + b'\r\n'), 400)
        # Bodies: bounded before they are read.
        case('a chunked save', post('/api/save', b'Transfer-Encoding: chunked\r\n', b'100000\r\n' + b'a' * 65536), 411)
        case('a gzip save', post('/api/save', b'Content-Encoding: gzip\r\nContent-Length: 10\r\n',
                                 b'\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03'), 415)
        case('a body past the cap', post('/api/upload', b'Content-Length: 999999999999\r\n', b'{}'), 413)
        # Idle connections hold no worker: the page is answered while 40 of them wait.
        idle = [socket.create_connection(('127.0.0.1', port), timeout=5) for _ in range(40)]
        for s in idle[:20]:
            s.sendall(b'GET /api/sh')
        start = time.time()
        case('the page beside 40 idle connections', get('/api/show'), 200)
        results.append(('... answered at once', time.time() - start < 4, f'{time.time() - start:.1f} s'))
        for s in idle:
            s.close()
        # Neighbours: no second studio on the port, nor on the show.
        os.makedirs(os.path.join(work, 'other'), exist_ok=True)
        second = subprocess.run(command + ['studio', 'other', '--no-open', '--port', str(port)], cwd=work,
                                capture_output=True, text=True, timeout=120)
        case('a second studio on the port', second.returncode != 0 and 'cannot be had' in second.stdout + second.stderr,
             True)
        again = subprocess.run(command + ['studio', 'show', '--no-open'], cwd=work, capture_output=True, text=True,
                               timeout=120)
        case('a second studio on the show', again.returncode != 0 and 'another showpack studio' in again.stderr, True)
        case('the first studio still answers', get('/api/show'), 200)
    except Exception:
        traceback.print_exc()
        results.append(('the run', False, ''.join(studio.output)))
    finally:
        studio.stop()

    failed = 0
    for what, ok, detail in results:
        failed += not ok
        print('[ OK ]' if ok else '[FAIL]', what, '' if ok else detail)
    if not failed:
        shutil.rmtree(work, ignore_errors=True)
    print(f'{len(results) - failed} passed, {failed} failed')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
