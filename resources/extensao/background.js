// Marvendo Conector, service worker. It obeys only orders the program signed: the address
// fragment "#marvendo=PORT.NONCE.MAC" is checked here (HMAC-SHA256 under the secret the
// installer wrote) before any export is fetched. The page's script never sees the secret or
// the connector's token; it hands over the fragment and gets back the parcel's UUID.
'use strict';

const SIGEF = '@SIGEF_ORIGEM@';
const VALIDADE_MS = 600000;
const LOG = '[Marvendo Conector]';

let segredoPromessa = null;

function segredo() {
  if (!segredoPromessa) {
    segredoPromessa = fetch(chrome.runtime.getURL('segredo.json'))
      .then((r) => r.json())
      .then((j) => {
        const hex = String(j.segredo || '');
        if (!/^[0-9a-f]{64}$/.test(hex)) throw new Error('segredo inválido');
        const bytes = new Uint8Array(32);
        for (let i = 0; i < 32; i++) bytes[i] = parseInt(hex.substr(i * 2, 2), 16);
        return crypto.subtle.importKey('raw', bytes, { name: 'HMAC', hash: 'SHA-256' }, false, ['sign']);
      });
    segredoPromessa.catch(() => { segredoPromessa = null; });
  }
  return segredoPromessa;
}

async function hmacHex(texto) {
  const chave = await segredo();
  const mac = await crypto.subtle.sign('HMAC', chave, new TextEncoder().encode(texto));
  return Array.from(new Uint8Array(mac), (b) => b.toString(16).padStart(2, '0')).join('');
}

// Equal texts, every character looked at.
function iguais(a, b) {
  if (a.length !== b.length) return false;
  let d = 0;
  for (let i = 0; i < a.length; i++) d |= a.charCodeAt(i) ^ b.charCodeAt(i);
  return d === 0;
}

function origemDe(endereco) {
  try {
    return new URL(endereco).origin;
  } catch (e) {
    return '';
  }
}

function doSigef(endereco) {
  return origemDe(endereco) === SIGEF;
}

const RE_UUID = /[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}/;
const RE_PEDIDO = /^(\d{2,5})\.([A-Za-z0-9]{32})\.([0-9a-f]{64})$/;

async function pedidoGuardado() {
  const r = await chrome.storage.session.get('pedido');
  const p = r && r.pedido;
  if (!p || typeof p.quando !== 'number' || Date.now() - p.quando > VALIDADE_MS) return null;
  return p;
}

async function guardar(p) {
  await chrome.storage.session.set({ pedido: p });
}

async function esquecer() {
  try {
    await chrome.storage.session.remove('pedido');
  } catch (e) {}
}

// Checks an order against the address it came in: the MAC over the port, the nonce and the
// path. A valid order is kept (with its message counter) and its UUID answered.
async function verificar(pedido, endereco) {
  const m = RE_PEDIDO.exec(String(pedido || ''));
  if (!m || !doSigef(endereco)) return null;
  const caminho = new URL(endereco).pathname;
  const esperado = await hmacHex('pedido\n' + m[1] + '\n' + m[2] + '\n' + caminho);
  if (!iguais(esperado, m[3])) return null;
  const uuid = (RE_UUID.exec(caminho) || [''])[0];
  const token = await hmacHex('token\n' + m[2]);
  const p = { porta: m[1], token, uuid, n: 0, quando: Date.now() };
  await guardar(p);
  return p;
}

// Messages go out one at a time, numbered in order.
let fila = Promise.resolve();

function enviarAoMarvendo(p, dados) {
  const envio = fila.then(async () => {
    if (!/^\d{2,5}$/.test(p.porta) || !/^[0-9a-f]{64}$/.test(p.token)) throw new Error('pedido inválido');
    // This message's copy of the order may have been read before the one ahead of it went:
    // count on from the last number kept, or the program takes it for a replay.
    const guardado = await chrome.storage.session.get('pedido').then((r) => r && r.pedido, () => null);
    const pendente = !!guardado && guardado.token === p.token;
    if (pendente && Number.isInteger(guardado.n) && guardado.n > p.n) {
      p.n = guardado.n;
    }
    p.n += 1;
    // An order stays valid for VALIDADE_MS from when it was stored; its messages keep that
    // time. One already removed (its CSV delivered, or a delivery failed) stays removed: the
    // documents that follow the CSV must not bring it back for the next SIGEF page.
    if (pendente) await guardar(p).catch(() => {});
    const corpo = JSON.stringify(Object.assign({ n: p.n }, dados));
    const r = await fetch('http://127.0.0.1:' + p.porta + '/marvendo/sigef', {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', 'X-Marvendo-Token': p.token },
      body: corpo,
      credentials: 'omit',
      cache: 'no-store',
    });
    let j = null;
    try {
      j = await r.json();
    } catch (e) {}
    if (r.status < 200 || r.status > 299 || !j || j.ok !== true) {
      throw new Error('o Marvendo recusou o pedido (HTTP ' + r.status + ')');
    }
  });
  fila = envio.catch(() => {});
  return envio;
}

function paraBase64(buffer) {
  const bytes = new Uint8Array(buffer);
  let bin = '';
  for (let i = 0; i < bytes.length; i += 0x8000) {
    bin += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  }
  return btoa(bin);
}

const NEGAR = /cancel|exclu|desmembr|retific|remembr|logout|sair|requer|envi|submeter/i;

function alvoPermitido(endereco) {
  if (!doSigef(endereco)) return false;
  return !NEGAR.test(new URL(endereco).pathname + new URL(endereco).search);
}

// One document: a PDF directly, or through at most two levels of pages of forms or links.
// The worker has no DOM: pages are read with a small parser of tags and attributes.
async function buscarPdf(endereco, nivel, opcoes) {
  const r = await fetch(endereco, Object.assign({ credentials: 'include' }, opcoes || {}));
  const buf = await r.arrayBuffer();
  const tipo = (r.headers.get('content-type') || '').toLowerCase();
  const inicio = String.fromCharCode.apply(null, new Uint8Array(buf.slice(0, 5)));
  console.log(LOG, r.status, tipo, r.url);
  if (r.status >= 200 && r.status <= 299 && inicio === '%PDF-') return buf;
  if (nivel >= 2 || !tipo.includes('html')) return null;
  const html = new TextDecoder('utf-8').decode(buf);
  const base = r.url;
  for (const form of formularios(html)) {
    const acao = form.acao || base;
    if (!/planta|memorial|pdf|gerar|imprimir/i.test(acao + form.conteudo)) continue;
    if (NEGAR.test(acao)) continue;
    let alvo;
    try {
      alvo = new URL(acao.replace(/&amp;/g, '&'), base).href;
    } catch (e) {
      continue;
    }
    if (!alvoPermitido(alvo)) continue;
    try {
      let pdf = null;
      if (form.metodo === 'post') {
        // A POST only to a page that makes the memorial or the plan.
        if (!/memorial|planta/i.test(new URL(alvo).pathname)) continue;
        pdf = await buscarPdf(alvo, nivel + 1, {
          method: 'POST',
          body: form.campos,
          headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
          referrer: base,
        });
      } else {
        pdf = await buscarPdf(alvo + (alvo.includes('?') ? '&' : '?') + form.campos, nivel + 1);
      }
      if (pdf) return pdf;
    } catch (e) {}
  }
  const vistos = new Set();
  const links = [];
  for (const m of html.matchAll(/\b(?:href|src|data)\s*=\s*["']([^"']+)["']/gi)) {
    const v = m[1].replace(/&amp;/g, '&');
    if (!/pdf|planta|memorial|download|imprimir/i.test(v)) continue;
    if (/\.(css|js|png|jpe?g|gif|svg|ico)(\?.*)?$/i.test(v)) continue;
    if (vistos.has(v)) continue;
    vistos.add(v);
    links.push(v);
    if (links.length >= 8) break;
  }
  for (const v of links) {
    let alvo;
    try {
      alvo = new URL(v, base).href;
    } catch (e) {
      continue;
    }
    if (!alvoPermitido(alvo) || alvo === base) continue;
    try {
      const pdf = await buscarPdf(alvo, nivel + 1);
      if (pdf) return pdf;
    } catch (e) {}
  }
  return null;
}

function atributos(tag) {
  const out = {};
  for (const m of tag.matchAll(/([a-zA-Z_:][-a-zA-Z0-9_:.]*)\s*(?:=\s*("([^"]*)"|'([^']*)'|([^\s"'>]+)))?/g)) {
    out[m[1].toLowerCase()] = m[3] ?? m[4] ?? m[5] ?? '';
  }
  return out;
}

// The forms of a page: action, method, the text inside, and the fields as sent.
function formularios(html) {
  const out = [];
  for (const m of html.matchAll(/<form\b([^>]*)>([\s\S]*?)<\/form>/gi)) {
    const a = atributos(m[1]);
    const dentro = m[2];
    const campos = [];
    for (const i of dentro.matchAll(/<input\b([^>]*)>/gi)) {
      const at = atributos(i[1]);
      if (!at.name) continue;
      const tipo = (at.type || 'text').toLowerCase();
      if (tipo === 'submit' || tipo === 'button' || tipo === 'file') continue;
      if ((tipo === 'radio' || tipo === 'checkbox') && !('checked' in at)) continue;
      let v = at.value;
      if (v === undefined) v = tipo === 'checkbox' ? 'on' : '';
      campos.push([at.name, v]);
    }
    for (const s of dentro.matchAll(/<select\b([^>]*)>([\s\S]*?)<\/select>/gi)) {
      const at = atributos(s[1]);
      if (!at.name) continue;
      const ops = Array.from(s[2].matchAll(/<option\b([^>]*)>([^<]*)/gi));
      const escolhida = ops.find((o) => 'selected' in atributos(o[1])) || ops[0];
      let v = '';
      if (escolhida) {
        const ao = atributos(escolhida[1]);
        v = ao.value !== undefined ? ao.value : escolhida[2].trim();
      }
      campos.push([at.name, v]);
    }
    out.push({
      acao: a.action || '',
      metodo: (a.method || 'get').toLowerCase(),
      conteudo: dentro,
      campos: new URLSearchParams(campos).toString(),
    });
  }
  return out;
}

async function baixarDocumentos(p, links) {
  const dados = { status: 'documentos', memorial: '', planta: '' };
  for (const tipo of ['memorial', 'planta']) {
    const link = links && typeof links[tipo] === 'string' ? links[tipo] : '';
    if (!doSigef(link)) {
      console.warn(LOG, 'sem link na página da parcela', tipo);
      continue;
    }
    try {
      const pdf = await buscarPdf(link, 0);
      if (pdf) dados[tipo] = paraBase64(pdf);
      else console.warn(LOG, 'não veio em PDF:', link);
    } catch (e) {
      console.warn(LOG, tipo, String(e && e.message ? e.message : e).slice(0, 200));
    }
  }
  try {
    await enviarAoMarvendo(p, dados);
  } catch (e) {
    await esquecer();
    console.warn(LOG, 'documentos não entregues:', String(e.message || e).slice(0, 200));
  }
}

async function tratar(msg, sender) {
  const endereco = sender && (sender.url || (sender.tab && sender.tab.url));
  // Only the content script on a SIGEF page speaks to the worker.
  if (!sender || sender.id !== chrome.runtime.id || !doSigef(endereco)) return { ok: false };
  if (msg.acao === 'pedido') {
    const p = await verificar(msg.pedido, endereco).catch(() => null);
    if (!p) {
      console.warn(LOG, 'pedido sem assinatura válida: ignorado');
      return { ok: false };
    }
    return { ok: true, uuid: p.uuid };
  }
  if (msg.acao === 'pendente') {
    const p = await pedidoGuardado();
    return p ? { ok: true, uuid: p.uuid } : null;
  }
  if (msg.acao === 'enviar') {
    const p = await pedidoGuardado();
    const dados = Object.assign({}, msg.dados || {});
    if (!p || (dados.uuid && dados.uuid !== p.uuid)) return { ok: false, erro: 'sem pedido do Marvendo' };
    const links = dados.documentos;
    delete dados.documentos;
    delete dados.token;
    delete dados.n;
    const tab = sender.tab;
    console.log(LOG, dados.status, 'porta', p.porta);
    try {
      await enviarAoMarvendo(p, dados);
    } catch (e) {
      await esquecer();
      return { ok: false, erro: String(e.message || e).slice(0, 200) };
    }
    if (dados.status === 'csv' || dados.status === 'erro') await esquecer();
    if (dados.status !== 'csv') return { ok: true };
    let fechar = false;
    if (tab && tab.id !== undefined) {
      try {
        const irmas = await chrome.tabs.query({ windowId: tab.windowId });
        fechar = irmas.length > 1;
      } catch (e) {}
    }
    // The documents are fetched by the worker, with the browser's login, after the tab went.
    baixarDocumentos(p, links);
    if (fechar) {
      chrome.tabs.remove(tab.id).catch(() => {});
      return { ok: true };
    }
    return { ok: true, entregue: true };
  }
  return { ok: false };
}

chrome.runtime.onMessage.addListener((msg, sender, responder) => {
  if (!msg || msg.tipo !== 'marvendo') return false;
  tratar(msg, sender).then(responder, (e) => responder({ ok: false, erro: String(e).slice(0, 200) }));
  return true;
});

chrome.runtime.onMessage.addListener((msg, sender) => {
  if (!msg || msg.tipo !== 'marvendo' || msg.acao !== 'enviar' || !sender.tab) return;
  const status = msg.dados && msg.dados.status;
  const cores = { recebido: ['...', '#1683c5'], login: ['LOG', '#e67e22'], erro: ['!', '#c0392b'] };
  const c = cores[status];
  if (!c) return;
  chrome.action.setBadgeText({ tabId: sender.tab.id, text: c[0] }).catch(() => {});
  chrome.action.setBadgeBackgroundColor({ tabId: sender.tab.id, color: c[1] }).catch(() => {});
});

function injetar(tabId) {
  chrome.scripting
    .executeScript({ target: { tabId }, files: ['sigef.js'] })
    .catch((e) => console.warn(LOG, 'não injetou na aba:', String(e && e.message ? e.message : e)));
}

function comPedido(endereco) {
  return doSigef(endereco || '') && String(endereco).includes('#marvendo=');
}

chrome.tabs.onUpdated.addListener((tabId, info, tab) => {
  if (info.status === 'complete' && comPedido(tab.url)) injetar(tabId);
});

chrome.action.onClicked.addListener((tab) => {
  if (tab && tab.id !== undefined && doSigef(tab.url || '')) injetar(tab.id);
});

// A browser started for the address may load it before this worker runs: sweep the open
// SIGEF tabs that still carry an order.
chrome.tabs.query({}).then((tabs) => {
  for (const t of tabs) if (t.id !== undefined && comPedido(t.url)) injetar(t.id);
}).catch(() => {});
