#!/usr/bin/env python3
"""Writes perimetro_rtk.json: a property of 150 RTK vertices in zone 23 S (about 59,7 ha), 31 of
them computed (type V, a SIGEF code at the vertex and the surveyed point it was offset from 2.5
to 4 m away), five neighbour stretches (a road, two fence neighbours, a creek whose neighbour
has two owners, a posse) and an identification block that holds the plane (UTM) area, as the
stamp's perimeter pick writes it. Run again only to change the fixture: the tests read the
file, and their oracles never read this script."""
import json, math

N = 150
CX, CY, R = 458000.0, 7660000.0, 436.0
V = sorted({k for k in range(N) if k % 5 == 2} | {N - 1})  # 31 computed vertices
ring = []
for k in range(N):
    t = 2 * math.pi * k / N
    r = R * (1 + 0.12 * math.sin(3 * t) + 0.05 * math.cos(7 * t + 0.4))
    # Clockwise from the north, millimetres as a receiver writes them.
    ring.append((round(CX + r * math.sin(t), 3), round(CY + r * math.cos(t), 3)))

points, codes = [], []
m = p = v = 0
for k, (x, y) in enumerate(ring):
    h = round(740.0 + 18.0 * math.sin(2 * math.pi * k / N + 0.7) + 4.0 * math.cos(5 * k / N), 3)
    sig = (0.012 + (k % 3) * 0.001, 0.011 + (k % 4) * 0.001, 0.019 + (k % 5) * 0.001)
    if k in V:
        v += 1
        code = "T6RT-V-%04d" % v
        # The offset origin: outward along the bisector, 2.5-4 m off, surveyed.
        px, py = ring[k - 1]
        nx, ny = ring[(k + 1) % N]
        ax, ay = -(ny - py), nx - px  # left of the travel (outside for a clockwise ring)
        n = math.hypot(ax, ay)
        d = 2.5 + (v % 4) * 0.5
        if v == 1:
            h = 740.176
        points.append({"name": "RTK-OFF-%02d" % v, "x": round(x + ax / n * d, 3),
                       "y": round(y + ay / n * d, 3), "elevation": h, "sigmaX": sig[0],
                       "sigmaY": sig[1], "sigmaZ": sig[2], "layer": "Pontos_Importados"})
        points.append({"name": code, "x": x, "y": y, "elevation": 0, "sigmaX": 0, "sigmaY": 0,
                       "sigmaZ": 0, "layer": "Pontuacao_SIGEF"})
    else:
        if k % 10 == 0:
            m += 1
            code = "T6RT-M-%04d" % m
        else:
            p += 1
            code = "T6RT-P-%04d" % p
        points.append({"name": "RTK%03d" % (k + 1), "x": x, "y": y, "elevation": h,
                       "sigmaX": sig[0], "sigmaY": sig[1], "sigmaZ": sig[2],
                       "layer": "Pontos_Importados"})
        points.append({"name": code, "x": x, "y": y, "elevation": 0, "sigmaX": 0, "sigmaY": 0,
                       "sigmaZ": 0, "layer": "Pontuacao_SIGEF"})
    codes.append(code)

def stretch(a, b):  # 1-based vertices, forward, wrapping
    out, k = [], a - 1
    while True:
        out.append(ring[k])
        if k == (b - 1) % N:
            break
        k = (k + 1) % N
    return out

neighbours = [
    {"vertexStart": 1, "vertexEnd": 31, "divisaTipo": 2, "viaTipo": 1, "viaNome": "LMG-841",
     "nome": "Departamento de Estradas de Rodagem", "cpfCnpj": "17.309.790/0001-94",
     "tipoPessoa": 1},
    {"vertexStart": 31, "vertexEnd": 61, "nome": "José Antônio Prado", "cpfCnpj": "123.456.789-09",
     "estadoCivil": "solteiro", "profissao": "agricultor", "nacionalidade": "brasileiro",
     "endereco": "Sítio Santa Rita, zona rural", "imovelNumero": "8.765"},
    {"vertexStart": 61, "vertexEnd": 91, "nome": "Marta Ribeiro", "cpfCnpj": "987.654.321-00",
     "estadoCivil": "viúva", "profissao": "pecuarista", "nacionalidade": "brasileira",
     "endereco": "Fazenda Capão, zona rural", "imovelNumero": "4.321"},
    {"vertexStart": 91, "vertexEnd": 126, "divisaTipo": 1, "cursoTipo": 1,
     "cursoNome": "Córrego do Jacu", "nome": "Ana Lima; Rui Lima",
     "cpfCnpj": "111.222.333-96; 444.555.666-49", "estadoCivil": "casada; casado",
     "regimeBens": "comunhão parcial de bens; comunhão parcial de bens",
     "endereco": "Sítio do Jacu, zona rural", "imovelNumero": "2.222"},
    {"vertexStart": 126, "vertexEnd": 1, "nome": "Benedito Souza", "cpfCnpj": "222.333.444-05",
     "estadoCivil": "solteiro", "imovelTipo": 2, "endereco": "Posse do Souza, zona rural"},
]
for e in neighbours:
    e["trechoVertexPositions"] = stretch(e["vertexStart"], e["vertexEnd"])

plane = abs(sum(ring[i][0] * ring[(i + 1) % N][1] - ring[(i + 1) % N][0] * ring[i][1]
                for i in range(N))) / 2
ha = "%.4f" % (plane / 10000)
block = {"imovel": "Fazenda Ribeirão das Pedras", "matricula": "12.345",
         "municipioComarca": "Lavras", "estado": "MG", "localizacao": "Bairro dos Pedras",
         "areaTotal": ha.replace(".", ",") + " ha", "proprietarios": [
             {"nome": "Carlos Pedra", "cpfCnpj": "321.654.987-00"}]}
json.dump({"zone": 23, "ring": ring, "codes": codes, "points": points,
           "neighbours": neighbours, "block": block}, open("perimetro_rtk.json", "w"),
          ensure_ascii=False, indent=1)
print(len(V), "V;", ha, "ha plane")
