// The extension's service worker run under Node with the browser's interfaces played here,
// to see how it numbers the messages it posts to the program.
// usage: node worker_numeracao.js EXTENSION_FOLDER
// Prints one JSON line: every post as "status n" ("recusada" when the program would refuse
// it) and what the worker answers for the pending order at the end.
'use strict';
const fs = require('fs');
const path = require('path');
const nodeCrypto = require('crypto');

const pasta = process.argv[2];
const codigo = fs.readFileSync(path.join(pasta, 'background.js'), 'utf8');
const segredo = JSON.parse(fs.readFileSync(path.join(pasta, 'segredo.json'), 'utf8'));
const origem = /const SIGEF = '([^']*)'/.exec(codigo)[1];

const espera = (ms) => new Promise((ok) => setTimeout(ok, ms));
const nada = { addListener() {} };
const guardado = {};
const ouvintes = [];
const posts = [];
let ultimoN = 0;

// Writes settle late, as they may in a busy browser: a message read while one is under way
// sees the order as it was before.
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
        await espera(40);
        Object.assign(guardado, copia);
      },
      remove: async (k) => {
        await espera(1);
        delete guardado[k];
      },
    },
  },
  tabs: { query: async () => [], onUpdated: nada, remove: async () => {} },
  action: { onClicked: nada, setBadgeText: async () => {}, setBadgeBackgroundColor: async () => {} },
  scripting: { executeScript: async () => {} },
};

// The program's rule: a message is taken only when numbered above the last one taken.
async function buscar(endereco, opcoes) {
  if (endereco === 'ext:segredo.json') return { json: async () => segredo };
  if (!/^http:\/\/127\.0\.0\.1:\d+\/marvendo\/sigef$/.test(endereco)) {
    throw new Error('endereço inesperado: ' + endereco);
  }
  const corpo = JSON.parse(opcoes.body);
  const aceita = corpo.n > ultimoN;
  if (aceita) ultimoN = corpo.n;
  posts.push(corpo.status + ' ' + corpo.n + (aceita ? '' : ' recusada'));
  return { status: aceita ? 200 : 409, json: async () => ({ ok: aceita }) };
}

const calado = { log() {}, warn() {} };
new Function('chrome', 'fetch', 'crypto', 'console', codigo)(chrome, buscar, nodeCrypto.webcrypto,
                                                             calado);

const uuid = '0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d';
const caminho = '/geo/parcela/detalhe/' + uuid + '/';
const remetente = { id: 'conector', url: origem + caminho, tab: { id: 1, windowId: 1 } };

function mandar(msg) {
  return new Promise((ok) => {
    for (const f of ouvintes) f(Object.assign({ tipo: 'marvendo' }, msg), remetente, ok);
  });
}

(async () => {
  const porta = '4321';
  const nonce = 'abcdefghijklmnopqrstuvwxyz012345';
  const mac = nodeCrypto.createHmac('sha256', Buffer.from(segredo.segredo, 'hex'))
                  .update('pedido\n' + porta + '\n' + nonce + '\n' + caminho)
                  .digest('hex');
  const aceito = await mandar({ acao: 'pedido', pedido: porta + '.' + nonce + '.' + mac });
  // The page's script: "recebido" goes unawaited, "login" follows once the exports came back
  // as login pages; the page reloads and says both again.
  for (let pagina = 0; pagina < 2; pagina++) {
    mandar({ acao: 'enviar', dados: { status: 'recebido', uuid } });
    await mandar({ acao: 'enviar', dados: { status: 'login', uuid } });
  }
  const pendente = await mandar({ acao: 'pendente' });
  process.stdout.write(JSON.stringify({ aceito, posts, pendente }) + '\n');
})().catch((e) => {
  process.stdout.write(JSON.stringify({ erro: String(e) }) + '\n');
  process.exitCode = 1;
});
