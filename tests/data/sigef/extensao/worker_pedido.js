// The extension's service worker run under Node with the browser's interfaces played here,
// to see whether a finished order stays finished.
// usage: node worker_pedido.js EXTENSION_FOLDER
// Prints one JSON line with one entry per case: every post as "status n" plus " recusada"
// when the program refused it, and what the worker answers for the pending order after the
// case has settled.
//   csv: the CSV delivered; the documents fetched after it are delivered too.
//   documentos recusados: the CSV delivered; the documents message refused (413).
//   login recusado: a "login" message refused (500).
'use strict';
const {
  espera, lerExtensao, navegadorFalso, iniciarWorker, mensageiro, pedidoAssinado,
} = require('./navegador_falso.js');

const { codigo, segredo, origem } = lerExtensao(process.argv[2]);

function rodarCaso(recusar) {
  const { chrome, ouvintes } = navegadorFalso(5);
  const posts = [];
  // The program, and a SIGEF that serves the two documents as PDF.
  async function buscar(endereco, opcoes) {
    if (endereco === 'ext:segredo.json') return { json: async () => segredo };
    if (endereco.startsWith(origem)) {
      const pdf = new TextEncoder().encode('%PDF-1.4\n%%EOF\n').buffer;
      return {
        status: 200,
        url: endereco,
        headers: { get: () => 'application/pdf' },
        arrayBuffer: async () => pdf,
      };
    }
    if (!/^http:\/\/127\.0\.0\.1:\d+\/marvendo\/sigef$/.test(endereco)) {
      throw new Error('endereço inesperado: ' + endereco);
    }
    const corpo = JSON.parse(opcoes.body);
    const codigoHttp = recusar[corpo.status] || 200;
    posts.push(corpo.status + ' ' + corpo.n + (codigoHttp === 200 ? '' : ' recusada'));
    return { status: codigoHttp, json: async () => ({ ok: codigoHttp === 200 }) };
  }
  iniciarWorker(codigo, chrome, buscar);
  const uuid = '0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d';
  const { mandar, caminho } = mensageiro(ouvintes, origem, uuid);
  return { mandar, posts, uuid, caminho };
}

async function caso(recusar, passos) {
  const c = rodarCaso(recusar);
  await c.mandar({ acao: 'pedido', pedido: pedidoAssinado(segredo, c.caminho) });
  for (const dados of passos) await c.mandar({ acao: 'enviar', dados: Object.assign({ uuid: c.uuid }, dados) });
  // The documents go out after the answer to "csv": wait until nothing moves.
  let antes = -1;
  while (antes !== c.posts.length) {
    antes = c.posts.length;
    await espera(100);
  }
  const pendente = await c.mandar({ acao: 'pendente' });
  return { posts: c.posts, pendente };
}

(async () => {
  const documentos = { memorial: origem + '/geo/memorial.pdf', planta: origem + '/geo/planta.pdf' };
  const csv = { status: 'csv', documentos };
  const out = {
    csv: await caso({}, [{ status: 'recebido' }, csv]),
    'documentos recusados': await caso({ documentos: 413 }, [{ status: 'recebido' }, csv]),
    'login recusado': await caso({ login: 500 }, [{ status: 'recebido' }, { status: 'login' }]),
  };
  process.stdout.write(JSON.stringify(out) + '\n');
})().catch((e) => {
  process.stdout.write(JSON.stringify({ erro: String(e) }) + '\n');
  process.exitCode = 1;
});
