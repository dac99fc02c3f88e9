// A slide's picture as the screen shows it, drawn small on a canvas: picture files through the
// studio's thumbnails, text pictures with the browser's own fonts.
import { thumbUrl } from './api.js';
import { findResource } from './model.js';

// The screen a preview stands for.
export const SCREEN = { width: 1024, height: 768 };

const images = new Map();  // url -> Promise<{image, width, height}>

const PREPARE_FIELDS = ['upright', 'maxSize', 'keepMetadata'];

// The picture as the build makes it ready (upright, at the size it is stored): {image, width, height}.
function loadThumb(desc, resource, w, h) {
  const own = {};
  for (const key of PREPARE_FIELDS) if (resource[key] !== undefined) own[key] = resource[key];
  const url = thumbUrl(resource.file, w, h, own, desc.pictures);
  if (!images.has(url)) {
    images.set(url, (async () => {
      const response = await fetch(url);
      if (!response.ok) throw new Error((await response.json().catch(() => ({}))).error || 'no picture');
      const [width, height] = (response.headers.get('X-Picture-Size') || '0x0').split('x').map(Number);
      const image = await createImageBitmap(await response.blob());
      return { image, width, height };
    })());
    images.get(url).catch(() => images.delete(url));
  }
  return images.get(url);
}

export function forgetPictures() {
  images.clear();
}

function colourOf(value, fallback) {
  if (typeof value === 'string' && /^#([0-9a-f]{3}|[0-9a-f]{6})$/i.test(value)) return value;
  if (typeof value === 'number') {
    const r = value & 255, g = (value >> 8) & 255, b = (value >> 16) & 255;
    return `rgb(${r},${g},${b})`;
  }
  return fallback;
}

export function textLines(text) {
  return String(text ?? '').split(/\r\n|\n|\r/);
}

function drawText(ctx, item, w, h) {
  const scale = w / SCREEN.width;
  const font = item.font || {};
  const px = Math.max(4, Math.abs(font.height ?? -11) * scale * 1.3);
  const weight = typeof font.weight === 'number' ? font.weight : ({ bold: 700, 'semi-bold': 600, heavy: 900, 'extra-bold': 800, light: 300, thin: 100 }[font.weight] ?? 400);
  ctx.font = `${font.italic ? 'italic ' : ''}${weight} ${px}px "${font.face || 'MS Sans Serif'}", sans-serif`;
  const lines = textLines(item.text);
  const lineHeight = px * 1.2;
  const widest = Math.max(1, ...lines.map((l) => ctx.measureText(l).width)) * 1.02;
  const boxH = lineHeight * lines.length;
  const x0 = (w - widest) / 2, y0 = (h - boxH) / 2;
  if (item.opaqueText !== false) {
    ctx.fillStyle = colourOf(item.backColour, '#ffffff');
    ctx.fillRect(x0, y0, widest, boxH);
  }
  ctx.fillStyle = colourOf(item.textColour, '#000000');
  ctx.textBaseline = 'top';
  const align = String(item.textAlign ?? 'left').toLowerCase();
  lines.forEach((line, i) => {
    const lw = ctx.measureText(line).width;
    const x = align === 'right' || align === '2' ? x0 + widest - lw : align.startsWith('cent') || align === '1' ? x0 + (widest - lw) / 2 : x0;
    ctx.fillText(line, x, y0 + i * lineHeight);
  });
}

function placeholder(ctx, w, h, label) {
  ctx.fillStyle = '#333';
  ctx.fillRect(w * 0.1, h * 0.1, w * 0.8, h * 0.8);
  ctx.fillStyle = '#bbb';
  ctx.font = `${Math.max(9, h / 12)}px sans-serif`;
  ctx.textAlign = 'center';
  ctx.textBaseline = 'middle';
  ctx.fillText(label, w / 2, h / 2, w * 0.75);
  ctx.textAlign = 'start';
}

// Draws the picture that a show item puts on the screen, over the screen's colour, on a w x h
// canvas; resolves to the canvas.
export async function drawSlide(desc, showItem, canvas, w, h) {
  canvas.width = w;
  canvas.height = h;
  const ctx = canvas.getContext('2d');
  ctx.fillStyle = showItem && showItem.useScreenColour === false ? colourOf(showItem.colour, '#000') : '#000';
  ctx.fillRect(0, 0, w, h);
  const resource = showItem ? findResource(desc, showItem.picture) : null;
  if (!resource) return showItem ? (placeholder(ctx, w, h, 'no picture'), canvas) : canvas;
  if (resource.kind === 'text') {
    drawText(ctx, resource, w, h);
    return canvas;
  }
  if (resource.origin && resource.origin !== 'file' && resource.origin !== 0) {
    placeholder(ctx, w, h, `${resource.origin} snapshot`);
    return canvas;
  }
  if (typeof resource.file !== 'string') {
    placeholder(ctx, w, h, 'no file');
    return canvas;
  }
  try {
    const { image, width, height } = await loadThumb(desc, resource, w, h);
    const effect = String(showItem.effect ?? '').toLowerCase();
    if (effect === 'tiled' || effect === 'stretched' || resource.fitToScreen || !width) {
      if (effect === 'stretched' || (resource.fitToScreen && !resource.keepAspect)) {
        // the thumbnail keeps proportions: stretch its picture part over the screen
        const s = Math.min(w / width, h / height), pw = width * s, ph = height * s;
        ctx.drawImage(image, (w - pw) / 2, (h - ph) / 2, pw, ph, 0, 0, w, h);
      } else if (effect === 'tiled') {
        const s = w / SCREEN.width, tw = Math.max(1, width * s), th = Math.max(1, height * s);
        const f = Math.min(w / width, h / height), pw = width * f, ph = height * f;
        for (let y = 0; y < h; y += th) for (let x = 0; x < w; x += tw) ctx.drawImage(image, (w - pw) / 2, (h - ph) / 2, pw, ph, x, y, tw, th);
      } else {
        ctx.drawImage(image, 0, 0);
      }
      return canvas;
    }
    // At its own (or display) size on the screen the preview stands for.
    const s = w / SCREEN.width;
    const dw = (resource.displayWidth || width) * s, dh = (resource.displayHeight || height) * s;
    const f = Math.min(w / width, h / height), pw = width * f, ph = height * f;
    const pos = (v, room) => (typeof v === 'number' ? v * s : ['centre', 'center', 'middle'].includes(String(v).toLowerCase()) ? (room) / 2 : String(v).toLowerCase() === 'right' || String(v).toLowerCase() === 'bottom' ? room : 0);
    ctx.drawImage(image, (w - pw) / 2, (h - ph) / 2, pw, ph, pos(showItem.startX ?? 0, w - dw), pos(showItem.startY ?? 0, h - dh), dw, dh);
  } catch (e) {
    placeholder(ctx, w, h, e.message.replace(/^.*?: /, ''));
  }
  return canvas;
}

// Packed RGB of a canvas.
export function canvasRgb(canvas) {
  const { data } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
  const rgb = new Uint8Array(canvas.width * canvas.height * 3);
  for (let i = 0, j = 0; i < data.length; i += 4, j += 3) rgb[j] = data[i], rgb[j + 1] = data[i + 1], rgb[j + 2] = data[i + 2];
  return rgb;
}

export function putRgb(canvas, rgb) {
  const ctx = canvas.getContext('2d');
  const image = ctx.createImageData(canvas.width, canvas.height);
  for (let i = 0, j = 0; j < rgb.length; i += 4, j += 3) image.data[i] = rgb[j], image.data[i + 1] = rgb[j + 1], image.data[i + 2] = rgb[j + 2], image.data[i + 3] = 255;
  ctx.putImageData(image, 0, 0);
}
