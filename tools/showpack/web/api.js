// Talking to the showpack studio server: every request carries the page's token; a change is a
// POST with a JSON body.
const token = document.querySelector('meta[name="studio-token"]')?.content ?? '';

export class ApiError extends Error {
  constructor(message, status, body) {
    super(message);
    this.status = status;
    this.body = body;
  }
}

function url(path, params = {}) {
  const q = new URLSearchParams({ ...params, token });
  return `${path}?${q}`;
}

async function answer(response) {
  const body = await response.json().catch(() => ({}));
  if (!response.ok) throw new ApiError(body.error || `the studio answered ${response.status}`, response.status, body);
  return body;
}

// While a build or a render holds the show the studio answers 503 (busy): the request is sent
// again a second later, for a while. Every request the page sends may be sent twice (a save names
// the revision it replaces; an upload of the same bytes stores nothing new).
async function send(request) {
  for (let attempt = 1; ; ++attempt) {
    const response = await request();
    if (response.status !== 503 || attempt >= 60) return answer(response);
    await new Promise((resolve) => setTimeout(resolve, 1000));
  }
}

export async function getJson(path, params) {
  return send(() => fetch(url(path, params)));
}

export async function postJson(path, body) {
  const text = JSON.stringify(body ?? {});
  return send(() => fetch(url(path), {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: text,
  }));
}

// A picture's thumbnail as the build makes it ready; prepare: the picture's own preparation
// fields, pictures: the show's (the description's "pictures").
export function thumbUrl(file, w, h, prepare, pictures) {
  const params = { file, w, h };
  if (prepare && Object.keys(prepare).length) params.prepare = JSON.stringify(prepare);
  if (pictures && typeof pictures === 'object') params.pictures = JSON.stringify(pictures);
  return url('/api/thumb', params);
}

export function downloadUrl(file) {
  return url('/api/download', { file });
}

function toBase64(bytes) {
  let text = '';
  for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(text);
}

// Stores a file from the user's machine in the show's folder: {file, kind, stored}.
export async function upload(file) {
  const bytes = new Uint8Array(await file.arrayBuffer());
  return postJson('/api/upload', { name: file.name, data: toBase64(bytes) });
}

// An effect played over two RGB pictures: {width, height, frames: [Uint8Array], centiseconds, drawn}.
export async function effectFrames(effect, speed, width, height, fromRgb, toRgb) {
  const response = await fetch(url('/api/effect'), {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ effect, speed, width, height, from: fromRgb ? toBase64(fromRgb) : null, to: toBase64(toRgb) }),
  });
  if (!response.ok) await answer(response);
  const data = new Uint8Array(await response.arrayBuffer());
  const count = Number(response.headers.get('X-Frames'));
  const size = width * height * 3;
  const frames = [];
  for (let i = 0; i < count; i++) frames.push(data.subarray(i * size, (i + 1) * size));
  return {
    width, height, frames,
    centiseconds: JSON.parse(response.headers.get('X-Frame-Centiseconds') || '[]'),
    drawn: Number(response.headers.get('X-Frames-Drawn')),
  };
}
