// The extension's service worker run under Node with the browser's interfaces played here,
// to see how it numbers the messages it posts to the program.
// usage: node worker_numeracao.js EXTENSION_FOLDER
// Prints one JSON line: every post as "status n" ("recusada" when the program would refuse
// it) and what the worker answers for the pending order at the end.
'use strict';
const {
  lerExtensao, navegadorFalso, iniciarWorker, mensageiro, pedidoAssinado,
} = require('./navegador_falso.js');

const { codigo, segredo, origem } = lerExtensao(process.argv[2]);
const posts = [];
let ultimoN = 0;

// Writes settle late, as they may in a busy browser: a message read while one is under way
// sees the order as it was before.
const { chrome, ouvintes } = navegadorFalso(40);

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

iniciarWorker(codigo, chrome, buscar);

const uuid = '0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d';
const { mandar, caminho } = mensageiro(ouvintes, origem, uuid);

(async () => {
  const aceito = await mandar({ acao: 'pedido', pedido: pedidoAssinado(segredo, caminho) });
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
