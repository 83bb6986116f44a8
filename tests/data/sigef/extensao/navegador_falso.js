// What the extension's service worker sees of the browser, played under Node for the
// worker tests: the extension's own files, a session storage whose writes settle late (as
// they may in a busy browser), and message listeners.
'use strict';
const fs = require('fs');
const path = require('path');
const nodeCrypto = require('crypto');

const espera = (ms) => new Promise((ok) => setTimeout(ok, ms));
const nada = { addListener() {} };

// The worker's source, its secret and the SIGEF address it is written for.
function lerExtensao(pasta) {
  const codigo = fs.readFileSync(path.join(pasta, 'background.js'), 'utf8');
  const segredo = JSON.parse(fs.readFileSync(path.join(pasta, 'segredo.json'), 'utf8'));
  const origem = /const SIGEF = '([^']*)'/.exec(codigo)[1];
  return { codigo, segredo, origem };
}

// A browser whose storage writes land `atrasoGravacao` ms after they were asked: a read
// while one is under way sees the store as it was before.
function navegadorFalso(atrasoGravacao) {
  const guardado = {};
  const ouvintes = [];
  const chrome = {
    runtime: {
      id: 'conector',
      getURL: (nome) => 'ext:' + nome,
      onMessage: { addListener: (f) => ouvintes.push(f) },
    },
    storage: {
      session: {
        get: async (k) => {
          await espera(1);
          return { [k]: structuredClone(guardado[k]) };
        },
        set: async (o) => {
          const copia = structuredClone(o);
          await espera(atrasoGravacao);
          Object.assign(guardado, copia);
        },
        remove: async (k) => {
          await espera(1);
          delete guardado[k];
        },
      },
    },
    tabs: { query: async () => [], onUpdated: nada, remove: async () => {} },
    action: {
      onClicked: nada,
      setBadgeText: async () => {},
      setBadgeBackgroundColor: async () => {},
    },
    scripting: { executeScript: async () => {} },
  };
  return { chrome, guardado, ouvintes };
}

// Starts the worker's source with these interfaces; its console kept quiet.
function iniciarWorker(codigo, chrome, buscar) {
  const calado = { log() {}, warn() {} };
  new Function('chrome', 'fetch', 'crypto', 'console', codigo)(chrome, buscar,
                                                               nodeCrypto.webcrypto, calado);
}

// Sends a message to the worker's listeners as the SIGEF page of parcel `uuid` would.
function mensageiro(ouvintes, origem, uuid) {
  const caminho = '/geo/parcela/detalhe/' + uuid + '/';
  const remetente = { id: 'conector', url: origem + caminho, tab: { id: 1, windowId: 1 } };
  const mandar = (msg) =>
    new Promise((ok) => {
      for (const f of ouvintes) f(Object.assign({ tipo: 'marvendo' }, msg), remetente, ok);
    });
  return { mandar, caminho };
}

// The program's order for that page, signed with the extension's secret.
function pedidoAssinado(segredo, caminho) {
  const porta = '4321';
  const nonce = 'abcdefghijklmnopqrstuvwxyz012345';
  const mac = nodeCrypto.createHmac('sha256', Buffer.from(segredo.segredo, 'hex'))
                  .update('pedido\n' + porta + '\n' + nonce + '\n' + caminho)
                  .digest('hex');
  return porta + '.' + nonce + '.' + mac;
}

module.exports = { espera, lerExtensao, navegadorFalso, iniciarWorker, mensageiro, pedidoAssinado };
