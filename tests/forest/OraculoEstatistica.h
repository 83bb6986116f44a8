#pragma once
// The statistics oracle of the report workbook, shared by the window tests.
namespace OraculoEstatistica {

// Per stand of "Estatística": n, mean, variance, CV, standard error and t against numpy and
// scipy over the plots' "V (m³/ha)" of the "Parcelas" sheet. The workbook keeps six decimals
// of every number, inputs included, so the figures agree to a relative 1e-6.
inline constexpr char kPython[] = R"(
import sys, json, openpyxl, numpy as np
from scipy import stats
wb = openpyxl.load_workbook(sys.argv[1])
prob = float(sys.argv[2]) / 100
def linhas(nome):
    ws = wb[nome]
    rows = list(ws.iter_rows(values_only=True))
    return [dict(zip(rows[0], r)) for r in rows[1:]]
vol = {}
for r in linhas('Parcelas'):
    vol.setdefault(r['Talhão'], []).append(r['V (m³/ha)'])
ruins = []
for r in linhas('Estatística'):
    if r['Talhão'] == 'Estratificada (toda a área)':
        continue  # the whole area's row, not a stand
    v = np.array(vol[r['Talhão']], dtype=float)
    n = len(v)
    m = v.mean(); s2 = v.var(ddof=1); s = np.sqrt(s2)
    N = r['N (parcelas possíveis)']
    q = 1 - n / N if N and N > 0 else 1
    f = max(q, 0) if q < 0.98 else 1
    sp = np.sqrt(f) * s / np.sqrt(n)
    t = stats.t.ppf(1 - (1 - prob) / 2, n - 1)
    for nome, a, b, tol in [('n', r['n'], n, 0), ('media', r['Média (m³/ha)'], m, 1e-6), ('var', r['Variância'], s2, 1e-6),
                           ('cv', r['CV (%)'], s / m * 100, 1e-6), ('ep', r['Erro padrão'], sp, 1e-6), ('t', r['t'], t, 1e-6)]:
        if abs(a - b) > tol * max(1, abs(b)):
            ruins.append('%s %s: %r != %r' % (r['Talhão'], nome, a, b))
print(json.dumps({'talhoes': len(vol), 'ruins': ruins}))
)";

}  // namespace OraculoEstatistica
