"""Small pictures drawn on the spot for the studio's tests: PNG and BMP writers over plain bytes."""
import struct
import zlib


def gradient(width, height, tint):
    """Rows of (r, g, b): a gradient in the tint's colours with a bright band, unlike any other tint."""
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            band = 80 if (x + 2 * y) // 16 % 3 == 0 else 0
            row.append(tuple(min(255, c * (x + y) // (width + height) + band + 30) for c in tint))
        rows.append(row)
    return rows


def png(rows):
    height, width = len(rows), len(rows[0])
    raw = b''.join(b'\0' + bytes(c for px in row for c in px) for row in rows)

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))


def bmp(rows):
    height, width = len(rows), len(rows[0])
    stride = (width * 3 + 3) & ~3
    pixels = b''.join(bytes(c for px in row for c in reversed(px)) + b'\0' * (stride - width * 3) for row in reversed(rows))
    header = struct.pack('<2sIHHI', b'BM', 54 + len(pixels), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return header + info + pixels
