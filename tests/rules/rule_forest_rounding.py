"""Every figure Lumbrasi writes for a person is rounded by one rule, the report's
(Relatorio::num, forest/Relatorio.cpp): an exact half goes to the even digit. Qt's own
conversions (QString::number, QLocale::toString, arg with a format) take an exact half away
from zero, so 70,25 showed 70,3 in one place beside 70,2 in another. A conversion a file
format asks for (degrees of a KML, a workbook's XML number) is named here with its format."""
from rules_common import grep

TITLE = ("número escrito fora do Relatorio::num: os números do Lumbrasi arredondam por uma "
         "regra só (meio para o par); um formato de arquivo entra na lista de exceções")

# A conversion given a format character (its literal emptied by the search: '' then a comma
# or the closing parenthesis), or a C formatting call.
PATTERN = r",\s*''\s*[,)]|\b(s?n?printf|asprintf|vasprintf)\s*\("


def places(root):
    return grep(root, ["forest"], PATTERN)


EXCEPTIONS = [
    ("forest/Relatorio.cpp", "ptBr.toString(",
     "the rule itself: the report's figure, after its half-to-even step"),
    ("forest/Coleta.cpp", "QString::number(v, 'f', 9)",
     "degrees of the field KML and GPX, in the C form those formats require (9 decimals, "
     "under a millimetre: no figure a person reads rounded)"),
    ("forest/XlsxSimples.cpp", "QString::number(v, 'f', 6)",
     "a workbook cell's number in the C form of the XML (the spreadsheet rounds what it shows)"),
    ("forest/Projeto.cpp", "QString::number(versao.toDouble(), 'g', 6)",
     "a newer file's format version, written as a version number is (2, 1.5), no figure"),
    ("forest/JanelaDuduridezEquacoes.cpp", "QString::number(v, 'g', 8)",
     "an equation's coefficient shown with the 8 significant digits it is kept and typed with, "
     "so the text read back is the coefficient used"),
]

PLANT = ("forest/Calculo.cpp",
         "static QString plantado(double v) { return QString::number(v, 'f', 2); }\n")
