// Marvendo Conector, content script of the SIGEF pages. It drops the order from the address
// before anything else, hands it to the worker (which checks its signature) and, for a
// parcel the worker confirmed, fetches the three CSV exports with this tab's login.
(() => {
  'use strict';
  if (window.__marvendoConector) return;
  window.__marvendoConector = true;

  const LOG = '[Marvendo Conector]';
  const RE_PEDIDO = /marvendo=([^&]*)/;
  const NEGAR = /cancel|exclu|desmembr|retific|remembr|logout|sair|requer|envi|submeter/i;

  function aoWorker(msg) {
    return chrome.runtime.sendMessage(Object.assign({ tipo: 'marvendo' }, msg));
  }

  function enviar(dados) {
    return aoWorker({ acao: 'enviar', dados });
  }

  function curto(e) {
    return String(e && e.message ? e.message : e).slice(0, 200);
  }

  function aviso(texto, cor) {
    const div = document.createElement('div');
    div.textContent = texto;
    div.style.cssText =
      'position:fixed;z-index:2147483647;left:50%;top:16px;transform:translateX(-50%);' +
      'max-width:640px;padding:12px 18px;border-radius:6px;font:14px Arial, sans-serif;' +
      'color:#fff;background:' + cor + ';box-shadow:0 4px 18px rgba(0,0,0,.35)';
    const alvo = document.body || document.documentElement;
    if (alvo) alvo.appendChild(div);
    else document.addEventListener('DOMContentLoaded', () => document.body.appendChild(div));
  }

  function paraBase64(buffer) {
    const bytes = new Uint8Array(buffer);
    let bin = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      bin += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(bin);
  }

  async function baixar(tipo, uuid) {
    const r = await fetch(location.origin + '/geo/exportar/' + tipo + '/csv/' + uuid + '/', {
      credentials: 'include',
      cache: 'no-store',
    });
    const buf = await r.arrayBuffer();
    const ct = (r.headers.get('content-type') || '').toLowerCase();
    const inicio = String.fromCharCode.apply(null, new Uint8Array(buf.slice(0, 200))).trim().toLowerCase();
    const real = r.status >= 200 && r.status <= 299 && !ct.includes('html') &&
      !inicio.startsWith('<!doctype') && !inicio.startsWith('<html') && buf.byteLength > 0;
    return { real, base64: real ? paraBase64(buf) : '' };
  }

  // The parcel page itself, also when the request resumed on another page after a login.
  async function acharDocumentos(uuid) {
    const pagina = location.origin + '/geo/parcela/detalhe/' + uuid + '/';
    const r = await fetch(pagina, { credentials: 'include' });
    const doc = new DOMParser().parseFromString(await r.text(), 'text/html');
    const achados = {};
    for (const a of doc.querySelectorAll('a[href]')) {
      const texto = (a.textContent || '').replace(/\s+/g, ' ').trim().toLowerCase();
      let alvo;
      try {
        alvo = new URL(a.getAttribute('href'), r.url || pagina);
      } catch (e) {
        continue;
      }
      if (alvo.origin !== location.origin) continue;
      if (NEGAR.test(alvo.pathname + alvo.search)) continue;
      if (!achados.memorial && texto.includes('memorial')) {
        achados.memorial = alvo.href;
      } else if (!achados.planta && /(^|\s)planta(\s|$)/.test(texto)) {
        achados.planta = alvo.href;
      } else if (!achados.planta && !achados.plantaCaminho && /planta/i.test(alvo.pathname)) {
        achados.plantaCaminho = alvo.href;
      }
    }
    if (!achados.planta && achados.plantaCaminho) achados.planta = achados.plantaCaminho;
    delete achados.plantaCaminho;
    console.log(LOG, 'links da parcela:', JSON.stringify(achados));
    return achados;
  }

  async function trazer(uuid, novo) {
    try {
      enviar({ status: 'recebido', uuid }).catch(() => {});
      aviso('Marvendo: baixando polígono, vértices e limites da parcela...', '#1683c5');
      const links = acharDocumentos(uuid).catch(() => ({}));
      const [parcela, vertice, limite] = await Promise.all([
        baixar('parcela', uuid), baixar('vertice', uuid), baixar('limite', uuid)]);
      if (!vertice.real || !limite.real) {
        await enviar({ status: 'login', uuid }).catch(() => {});
        if (novo) {
          location.replace(location.pathname + location.search);
          return;
        }
        aviso('Marvendo: faça o login no SIGEF nesta aba. Depois do login os arquivos vão para o Marvendo sozinhos.', '#e67e22');
        return;
      }
      const documentos = await Promise.race([
        links, new Promise((ok) => setTimeout(() => ok({}), 15000))]);
      const r = await enviar({
        status: 'csv', uuid, parcela: parcela.base64, vertice: vertice.base64,
        limite: limite.base64, documentos,
      });
      if (!r || !r.ok) throw new Error((r && r.erro) || 'o Marvendo não recebeu os arquivos');
      if (r.entregue) aviso('Marvendo: arquivos entregues.', '#43a047');
    } catch (e) {
      enviar({ status: 'erro', uuid, mensagem: curto(e) }).catch(() => {});
      aviso('Marvendo: não foi possível baixar os arquivos do SIGEF (' + curto(e) + ').', '#c0392b');
    }
  }

  async function iniciar() {
    const m = RE_PEDIDO.exec(location.hash);
    console.log(LOG, 'página do SIGEF', m ? 'com pedido do Marvendo' : 'sem pedido');
    if (m) {
      // The order never stays in the address bar, nor in what this page can read later.
      history.replaceState(history.state, '', location.pathname + location.search);
      const r = await aoWorker({ acao: 'pedido', pedido: decodeURIComponent(m[1]) }).catch(() => null);
      if (!r || !r.ok) return;
      if (!r.uuid) {
        enviar({ status: 'erro', mensagem: 'parcela não encontrada no endereço' }).catch(() => {});
        return;
      }
      window.stop();
      trazer(r.uuid, true);
      return;
    }
    const p = await aoWorker({ acao: 'pendente' }).catch(() => null);
    if (p && p.ok && p.uuid) trazer(p.uuid, false);
  }

  iniciar();
})();
