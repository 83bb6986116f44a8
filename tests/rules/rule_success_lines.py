"""A success of signing or printing ("assinado", "salvo em", "PDF assinado digitalmente") is said
in one place, mainwindow/signing/OutcomeLines.cpp, whose lines take the measured outcome: the
signature read back from the file as written and found whole, the sheet found to carry ink. A
success text written anywhere else in the signing and printing code could be said of a file
whose signature was never checked, or of a blank sheet."""
import os
import re

from rules_common import Hit, _TOKENS, read_code, source_files

TITLE = ("linha de sucesso de assinatura ou impressão escrita fora de OutcomeLines (que só a "
         "escreve com o resultado medido)")

OWNER = "mainwindow/signing/OutcomeLines.cpp"

FOLDERS = ["mainwindow/signing", "mainwindow/printing", "mainwindow/documents/MemorialOutputs.cpp",
           "pdf"]

# A success word inside a string literal; a negated one ("não assinado", "NÃO foi assinado")
# and a file name's ending ("_assinado") say no success.
SUCCESS = re.compile(r"PDF assinado digitalmente|salvo em|salva em"
                     r"|(?<![_\w])(?<!não )(?<!Não )(?<!NÃO )(?<!não foi )(?<!NÃO foi )"
                     r"assinad[oa]s?\b")


def places(root):
    hits = []
    for path in source_files(root, FOLDERS):
        if path == OWNER:
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            text = f.read()
        original, _ = read_code(root, path)
        for m in _TOKENS.finditer(text):
            token = m.group(0)
            if not token.startswith(('"', 'R"')) or not SUCCESS.search(token):
                continue
            line = text.count("\n", 0, m.start()) + 1
            hits.append(Hit(path, line, original[line - 1].strip()))
    return sorted(set(hits))


EXCEPTIONS = [
    ("mainwindow/signing/AssinarPdfDialog.cpp", '"Já assinado por"',
     "the list's column title over the names of those who signed the file before"),
    ("mainwindow/signing/AssinarPdfDialog.cpp", "O PDF é sempre assinado com o certificado",
     "the help text on the stamp choice: what will be, said before anything is signed"),
    ("mainwindow/signing/AssinarPdfDialog.cpp", "O Marvendo confere se o conteúdo assinado",
     "the check view's explanation of what it checks, no outcome"),
    ("mainwindow/signing/AssinarPdfDialog.cpp", "O PDF que está sendo assinado agora",
     "the question before stopping a run, of the file still being signed"),
    ("mainwindow/signing/AssinarPdfDialogList.cpp", 'QStringLiteral("assinado ✓")',
     "the row of a file whose signedPath the run set only after its signature was confirmed"),
    ("mainwindow/signing/AssinarPdfDialogList.cpp", "ser%3 assinado%2",
     "the count of files that will be signed, before the run"),
    ("mainwindow/signing/AssinarPdfDialogList.cpp", "já assinado%2",
     "the count of rows with a confirmed signature (signedPath is set only once confirmed)"),
    ("mainwindow/signing/AssinarPdfDialogRun.cpp", "pulado (o assinado que já existe",
     "a file skipped: the signed file already there stays as it was, nothing is claimed of it"),
    ("mainwindow/printing/PrintDialogRun.cpp", "Imprimir imagem — salva em",
     "the image export's line, said by the writer thread once the file was committed; a sheet "
     "judged blank never reaches it"),
    ("mainwindow/signing/AssinarPdfDialogRun.cpp", "alterado depois de assinado",
     "the question before co-signing a file whose present signature does not verify"),
    ("mainwindow/documents/MemorialOutputs.cpp", "Gerar Memorial — salvo em",
     "the memorial's documents (DOCX, PDF) as their writers committed them: no print, no "
     "signature claimed"),
    ("mainwindow/documents/MemorialOutputs.cpp", "Memorial gerado e assinado.",
     "said only when PdfSign::signFileTo returned true, which gives the signed file its name "
     "only after the signature verified over the bytes written"),
    ("pdf/PdfSignUpdate.cpp", "o resumo assinado não confere",
     "the reason a signature made is discarded: no success"),
    ("pdf/PdfSignUpdate.cpp", "grande demais para ser assinado", "a refusal, nothing was signed"),
    ("pdf/PdfSignUpdate.cpp", "não foi possível gravar o PDF assinado",
     "a failure to write, nothing was signed"),
]

PLANT = ("mainwindow/printing/PrintDialogSign.cpp",
         'static QString planted() { return QStringLiteral("PDF assinado digitalmente"); }\n')
