// The extension's service worker run under Node on a clock played here, to see how long a
// pending order stays valid: it counts from when the order was stored, messages sent in the
// meantime do not make it last longer.
// usage: node worker_validade.js EXTENSION_FOLDER
// Prints one JSON line: the pending order 9 minutes after it was stored (a "login" sent just
// before) and 11 minutes after.
'use strict';
const {
  lerExtensao, navegadorFalso, iniciarWorker, mensageiro, pedidoAssinado,
} = require('./navegador_falso.js');

const { codigo, segredo, origem } = lerExtensao(process.argv[2]);

let agora = Date.UTC(2026, 0, 5, 12, 0, 0);
Date.now = () => agora;
const minutos = (m) => m * 60000;

const { chrome, ouvintes } = navegadorFalso(0);
async function buscar(endereco, opcoes) {
  if (endereco === 'ext:segredo.json') return { json: async () => segredo };
  return { status: 200, json: async () => ({ ok: true }) };
}
iniciarWorker(codigo, chrome, buscar);

const uuid = '0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d';
const { mandar, caminho } = mensageiro(ouvintes, origem, uuid);

(async () => {
  const inicio = agora;
  await mandar({ acao: 'pedido', pedido: pedidoAssinado(segredo, caminho) });
  agora = inicio + minutos(9);
  await mandar({ acao: 'enviar', dados: { status: 'login', uuid } });
  const aos9 = await mandar({ acao: 'pendente' });
  agora = inicio + minutos(11);
  const aos11 = await mandar({ acao: 'pendente' });
  process.stdout.write(JSON.stringify({ aos9, aos11 }) + '\n');
})().catch((e) => {
  process.stdout.write(JSON.stringify({ erro: String(e) }) + '\n');
  process.exitCode = 1;
});
