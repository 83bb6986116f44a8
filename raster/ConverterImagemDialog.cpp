/*
 * Checks an image, proposes a GeoTIFF beside it and converts it with GDAL on a pool thread.
 * setOrigem is the gate: it resolves an .aux to its image, opens the file, fills the info lines
 * and sets aceita_, without which converter() refuses to run. The estimate follows the size and
 * bands read there, plus the chosen mode and the pyramids box. converter() shares an Estado block
 * and the cancel flag with the worker and polls them while handling events, so it returns only
 * after the worker has finished.
 */
#include "raster/ConverterImagemDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QTextDocumentFragment>
#include <QThread>
#include <QThreadPool>
#include <QVBoxLayout>
#include <cmath>

#include "base/AppInfo.h"
#include "base/AppTheme.h"
#include "base/MrvdFile.h"
#include "base/SemExcecao.h"
#include "base/WorkerPool.h"
#include "raster/Gdal.h"
#include "raster/ImagemDoAux.h"
#include "raster/RasterReader.h"

namespace {
const QLocale& ptBR() {
  static const QLocale l(QLocale::Portuguese, QLocale::Brazil);
  return l;
}

// Counts in powers of 1024: 1610612736 bytes give 1,5 GB. 300000 bytes would round to 0 and are
// raised to 1 MB.
QString mb(double bytes) {
  const double gib = 1024.0 * 1024.0 * 1024.0;
  if (bytes >= gib) return ptBR().toString(bytes / gib, 'f', 1) + QStringLiteral(" GB");
  const double m = std::max(1.0, std::round(bytes / (1024.0 * 1024.0)));
  return ptBR().toString(m, 'f', 0) + QStringLiteral(" MB");
}

// Needed for outside text that goes into a rich label, such as file names and error messages: an
// angle bracket in it would otherwise be read as markup.
QString esc(const QString& s) {
  return s.toHtmlEscaped();
}

// Held by shared_ptr on both sides. erro is a plain QString, so its hand-over rests on feito: the
// worker writes erro and ok, then stores feito with release order, and the dialog reads them only
// after seeing feito with acquire order.
struct Estado {
  std::atomic<int> progresso{0};
  std::atomic<bool> feito{false};
  std::atomic<bool> ok{false};
  QString erro;
};

// The selectors match the object names and the sub property set on the widgets, so renaming one
// there silently drops its style.
QString styleRules(bool dark) {
  // Eleven colours in the order of %1 to %11, alike in both lists: c[0] fills %1 and c[10] fills
  // %11. A new colour needs an entry in each list and a higher start for the loop below.
  const QStringList c =
      dark ? QStringList{"#111417", "#1d2227", "#333a42", "#9aa4ae", "#7cc576", "#3a2c12",
                         "#a57a2c", "#2a3036", "#e7edf3", "#7a8590", "#1a1f24"}
           : QStringList{"#cbcbcb", "#e6e6e6", "#a3a3a3", "#4f565d", "#1b5e20", "#fff4e0",
                         "#e0a040", "#bbbbbb", "#202225", "#6b7278", "#ffffff"};
  QString s = QStringLiteral(
      "QDialog#converterImagem{background:%1;}"
      "QFrame#convCartao{background:%2;border:1px solid %3;border-radius:6px;}"
      "QFrame#convCartao QLabel,QFrame#convCartao QRadioButton,QFrame#convCartao "
      "QCheckBox{background:transparent;border:none;}"
      "QLabel#convTitulo{font-weight:700;}"
      "QFrame#convCartao "
      "QLabel#convNumero{background:#3d8b37;color:#fff;border-radius:9px;min-width:18px;max-width:"
      "18px;"
      "min-height:18px;max-height:18px;font-size:11px;font-weight:700;}"
      "QFrame#convCartao QLabel[sub=\"true\"],QLabel[sub=\"true\"]{color:%4;}"
      "QFrame#convCartao QRadioButton,QFrame#convCartao QCheckBox{color:%9;spacing:7px;}"
      "QRadioButton::indicator,QCheckBox::indicator{width:13px;height:13px;border:1px solid "
      "%10;background:%11;}"
      "QRadioButton::indicator{border-radius:7px;}"
      "QCheckBox::indicator{border-radius:3px;}"
      "QRadioButton::indicator:checked{background:qradialgradient(cx:0.5,cy:0.5,radius:0.5,fx:0.5,"
      "fy:0.5,stop:0 #3d8b37,"
      "stop:0.55 #3d8b37,stop:0.62 %11,stop:1 %11);border-color:#3d8b37;}"
      "QCheckBox::indicator:checked{background:#3d8b37;border-color:#3d8b37;image:none;}"
      "QLabel[ok=\"true\"]{color:%5;font-weight:700;}"
      "QFrame#convAviso{background:%6;border:1px solid %7;border-radius:6px;}"
      "QFrame#convAviso QLabel{background:transparent;border:none;}"
      "QProgressBar{background:%8;border:none;border-radius:5px;max-height:10px;}"
      "QProgressBar::chunk{background:#3d8b37;border-radius:5px;}"
      "QPushButton#convConverter{background:#0e639c;color:#fff;border:1px solid "
      "#0e639c;font-weight:700;padding:5px 16px;"
      "border-radius:3px;}"
      "QPushButton#convConverter:disabled{background:#7a8b99;border-color:#7a8b99;}"
      "QScrollArea#convRolagem{border:none;background:transparent;}");
  // Highest placeholders first, so that %1 never eats the start of %10 or %11.
  for (int i = 11; i >= 1; --i) s.replace(QStringLiteral("%") + QString::number(i), c[i - 1]);
  return s;
}

QFrame* card(QWidget* parent, const QString& number, const QString& title, QVBoxLayout** body) {
  auto* f = new QFrame(parent);
  f->setObjectName(QStringLiteral("convCartao"));
  auto* v = new QVBoxLayout(f);
  v->setContentsMargins(12, 10, 12, 10);
  v->setSpacing(4);
  auto* h = new QHBoxLayout;
  h->setSpacing(8);
  auto* n = new QLabel(number, f);
  n->setObjectName(QStringLiteral("convNumero"));
  n->setAlignment(Qt::AlignCenter);
  auto* t = new QLabel(title, f);
  t->setObjectName(QStringLiteral("convTitulo"));
  h->addWidget(n);
  h->addWidget(t);
  h->addStretch();
  v->addLayout(h);
  *body = v;
  return f;
}

// Forces rich text instead of letting Qt guess, so callers must pass outside text through esc().
// Links and selection are off because these labels only display.
QLabel* richLabel(QWidget* parent) {
  auto* l = new QLabel(parent);
  l->setTextFormat(Qt::RichText);
  l->setWordWrap(true);
  l->setOpenExternalLinks(false);
  l->setTextInteractionFlags(Qt::NoTextInteraction);
  return l;
}
}  // namespace

// Puts the three cards in a scroll area and the buttons below it, so Cancelar and Converter stay
// reachable on a low screen.
ConverterImagemDialog::ConverterImagemDialog(bool dark, const QString& pasta, QWidget* parent)
    : QDialog(parent),
      escuro_(dark),
      pastaBusca_(pasta),
      cancelar_(std::make_shared<std::atomic<bool>>(false)) {
  setObjectName(QStringLiteral("converterImagem"));
  setWindowTitle(QStringLiteral("Converter imagem para GeoTIFF — ") + AppInfo::nomeVersao());
  setModal(true);
  setStyleSheet(panelDialogStyleSheet(dark) + styleRules(dark));

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(10, 10, 10, 10);
  outer->setSpacing(8);
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("convRolagem"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  outer->addWidget(scroll, 1);
  auto* corpo = new QWidget;
  corpo->setObjectName(QStringLiteral("convCorpo"));
  auto* body = new QVBoxLayout(corpo);
  body->setContentsMargins(0, 0, 0, 0);
  body->setSpacing(10);
  scroll->setWidget(corpo);

  QVBoxLayout* c1 = nullptr;
  body->addWidget(card(corpo, "1", QStringLiteral("Imagem de origem"), &c1));
  auto* row = new QHBoxLayout;
  arquivo_ = new QLabel(QStringLiteral("(nenhuma imagem escolhida)"));
  arquivo_->setObjectName(QStringLiteral("convArquivo"));
  arquivo_->setTextFormat(Qt::PlainText);  // a file name is outside text
  arquivo_->setWordWrap(true);
  escolher_ = new QPushButton(QStringLiteral("Escolher…"));
  escolher_->setObjectName(QStringLiteral("convEscolher"));
  auto* dica = new QLabel(QStringLiteral("(ECW, JP2, TIF/JPG + .aux)"));
  dica->setProperty("sub", true);
  dica->setWordWrap(true);
  row->addWidget(arquivo_, 1);
  row->addWidget(escolher_);
  row->addWidget(dica);
  c1->addLayout(row);
  infoTipo_ = richLabel(corpo);
  infoTamanho_ = richLabel(corpo);
  infoGeo_ = richLabel(corpo);
  for (QLabel* l : {infoTipo_, infoTamanho_, infoGeo_}) {
    l->hide();
    c1->addWidget(l);
  }

  avisoFrame_ = new QFrame(corpo);
  avisoFrame_->setObjectName(QStringLiteral("convAviso"));
  auto* ah = new QHBoxLayout(avisoFrame_);
  ah->setContentsMargins(12, 8, 12, 8);
  avisoTexto_ = richLabel(avisoFrame_);
  avisoTexto_->setObjectName(QStringLiteral("convAvisoTexto"));
  ah->addWidget(avisoTexto_);
  avisoFrame_->hide();
  body->addWidget(avisoFrame_);

  QVBoxLayout* c2 = nullptr;
  body->addWidget(card(corpo, "2", QStringLiteral("Como gravar"), &c2));
  orto_ = new QRadioButton(
      QStringLiteral("Ortofoto / imagem colorida — compactação JPEG (qualidade 85)"));
  orto_->setObjectName(QStringLiteral("convOrto"));
  mdt_ = new QRadioButton(
      QStringLiteral("Modelo de elevação (MDT/DEM) — compactação DEFLATE, sem perda"));
  mdt_->setObjectName(QStringLiteral("convMdt"));
  semPerda_ =
      new QRadioButton(QStringLiteral("Sem perda (DEFLATE) — maior, para imagens técnicas"));
  semPerda_->setObjectName(QStringLiteral("convSemPerda"));
  grupo_ = new QButtonGroup(this);
  grupo_->setExclusive(true);
  grupo_->addButton(orto_, 0);
  grupo_->addButton(mdt_, 1);
  grupo_->addButton(semPerda_, 2);
  orto_->setChecked(true);
  c2->addWidget(orto_);
  c2->addWidget(mdt_);
  c2->addWidget(semPerda_);
  auto* opts = new QHBoxLayout;
  piramides_ = new QCheckBox(QStringLiteral("Com pirâmides (zoom rápido)"));
  piramides_->setObjectName(QStringLiteral("convPiramides"));
  piramides_->setChecked(true);
  abrir_ = new QCheckBox(QStringLiteral("Abrir no desenho ao terminar"));
  abrir_->setObjectName(QStringLiteral("convAbrir"));
  abrir_->setChecked(true);
  opts->addWidget(piramides_);
  opts->addSpacing(16);
  opts->addWidget(abrir_);
  opts->addStretch();
  c2->addLayout(opts);
  estimativa_ = new QLabel;
  estimativa_->setObjectName(QStringLiteral("convEstimativa"));
  estimativa_->setProperty("sub", true);
  estimativa_->setWordWrap(true);
  estimativa_->setTextFormat(Qt::PlainText);
  c2->addWidget(estimativa_);

  QVBoxLayout* c3 = nullptr;
  body->addWidget(card(corpo, "3", QStringLiteral("Salvar como"), &c3));
  auto* drow = new QHBoxLayout;
  destinoLabel_ = richLabel(corpo);
  destinoLabel_->setObjectName(QStringLiteral("convDestino"));
  destinoLabel_->setText(QStringLiteral("—"));
  alterar_ = new QPushButton(QStringLiteral("Alterar…"));
  alterar_->setObjectName(QStringLiteral("convAlterar"));
  alterar_->setEnabled(false);
  drow->addWidget(destinoLabel_, 1);
  drow->addWidget(alterar_);
  c3->addLayout(drow);
  barra_ = new QProgressBar;
  barra_->setObjectName(QStringLiteral("convBarra"));
  // Thousandths, the scale of Estado::progresso, which goes straight into setValue.
  barra_->setRange(0, 1000);
  barra_->setTextVisible(false);
  barra_->hide();
  c3->addWidget(barra_);
  status_ = new QLabel;
  status_->setObjectName(QStringLiteral("convStatus"));
  status_->setProperty("sub", true);
  status_->setWordWrap(true);
  status_->setTextFormat(Qt::PlainText);  // carries GDAL's own messages
  status_->hide();
  c3->addWidget(status_);
  body->addStretch();

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  cancelarBtn_ = new QPushButton(QStringLiteral("Cancelar"));
  cancelarBtn_->setObjectName(QStringLiteral("convCancelar"));
  converterBtn_ = new QPushButton(QStringLiteral("Converter"));
  converterBtn_->setObjectName(QStringLiteral("convConverter"));
  converterBtn_->setEnabled(false);
  converterBtn_->setDefault(true);
  buttons->addWidget(cancelarBtn_);
  buttons->addWidget(converterBtn_);
  outer->addLayout(buttons);

  connect(escolher_, &QPushButton::clicked, this, [this] { escolherOrigem(); });
  // idClicked comes from user clicks and not from setChecked, so setModo and setOrigem refresh the
  // estimate themselves. toggled, used for the pyramids, fires in both cases, so setPiramides does
  // not need to.
  connect(grupo_, &QButtonGroup::idClicked, this, [this](int) { atualizarEstimativa(); });
  connect(piramides_, &QCheckBox::toggled, this, [this](bool) { atualizarEstimativa(); });
  connect(alterar_, &QPushButton::clicked, this, [this] { escolherDestino(); });
  connect(converterBtn_, &QPushButton::clicked, this, [this] { converter(); });
  // While converting, the button only raises the flag, which the worker sees at its next progress
  // report, and the window stays open. When idle it closes the dialog.
  connect(cancelarBtn_, &QPushButton::clicked, this, [this] {
    if (convertendo_) {
      cancelar_->store(true);
      status_->setText(QStringLiteral("Cancelando…"));
    } else {
      QDialog::reject();
    }
  });

  // Shrinks the window to the parent's screen: 1280 × 800 gives 720 × 500, while an available
  // height of 540 gives 480.
  QScreen* scr = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
  const QRect g = scr ? scr->availableGeometry() : QRect(0, 0, 1280, 800);
  setMinimumSize(std::min(460, g.width() - 20), std::min(320, g.height() - 40));
  resize(std::min(720, g.width() - 40), std::min(500, g.height() - 60));
  atualizarEstimativa();
}

// Asks a worker that still holds the flag to stop. The flag is shared, so it lives on for as long
// as the worker keeps its copy.
ConverterImagemDialog::~ConverterImagemDialog() {
  cancelar_->store(true);
}

void ConverterImagemDialog::reject() {
  // Esc or closing the window while converting stops the conversion first.
  if (convertendo_) {
    cancelar_->store(true);
    return;
  }
  QDialog::reject();
}

// For spans inside rich labels, which the style sheet's selectors do not reach; hence a colour
// written inline for each theme.
QString ConverterImagemDialog::mutedColor() const {
  return escuro_ ? QStringLiteral("#9aa4ae") : QStringLiteral("#555");
}
QString ConverterImagemDialog::checkMark() const {
  return QStringLiteral(" <span style=\"color:%1;font-weight:700\">✔</span>")
      .arg(escuro_ ? QStringLiteral("#7cc576") : QStringLiteral("#1b5e20"));
}
// Fills the three places in one pass, so a %1 inside the file's own text is not replaced again.
// value is rich text and must arrive escaped.
QString ConverterImagemDialog::infoLine(const QString& caption, const QString& value) const {
  return QStringLiteral("<span style=\"color:%1\">%2:</span> %3").arg(mutedColor(), caption, value);
}

void ConverterImagemDialog::mostrarAviso(const QString& texto) {
  avisoTexto_->setText(texto);
  avisoFrame_->setVisible(!texto.isEmpty());
}

// Common end for a refused image, which also drops the destination left from an earlier one. It
// does not touch aceita_, so the caller must have it false already, or the estimate could stay on
// show. The text must arrive escaped.
void ConverterImagemDialog::rejeitar(const QString& avisoRico) {
  mostrarAviso(avisoRico);
  converterBtn_->setEnabled(false);
  alterar_->setEnabled(false);
  destino_.clear();
  destinoLabel_->setText(QStringLiteral("—"));
  destinoLabel_->setToolTip(QString());
  atualizarEstimativa();
}

// Works in stages, each of which may refuse the image and return: .aux lookup, GDAL, ECW support,
// opening, coordinates. Only a file that passes them all gets a proposed destination and an
// enabled Converter.
void ConverterImagemDialog::setOrigem(const QString& caminho) {
  // Cleared first, so that the early returns below leave the image refused.
  aceita_ = false;
  ultimoErro_.clear();
  mostrarAviso(QString());
  for (QWidget* w :
       std::initializer_list<QWidget*>{infoTipo_, infoTamanho_, infoGeo_, status_, barra_})
    w->hide();
  QString explicacao;
  const QString resolvido = imagemDoAux(caminho, &explicacao);
  origem_ = resolvido.isEmpty() ? caminho : resolvido;
  const bool viaAux = !resolvido.isEmpty() && resolvido != caminho;
  const QFileInfo fi(origem_);
  pastaBusca_ = fi.absolutePath();
  arquivo_->setText(fi.fileName());
  largura_ = altura_ = 0;
  bandas_ = 0;
  elevacao_ = false;
  if (resolvido.isEmpty()) {
    // Escaped first, with the line breaks added after; the other way round the break tags
    // themselves would show as text.
    rejeitar(QStringLiteral("⚠ ") +
             esc(explicacao).replace(QLatin1Char('\n'), QStringLiteral("<br>")));
    return;
  }
  QString motivo;
  if (!Gdal::available(&motivo)) {
    rejeitar(QStringLiteral("⚠ ") + esc(motivo));
    return;
  }
  QString tipo = fi.suffix().toUpper();
  // Asked before opening, so the user learns that the ECW reader is missing instead of getting a
  // general open error.
  if (Gdal::precisaLeitorEcw(origem_)) {
    rejeitar(QStringLiteral(
        "⚠ Este computador não tem o leitor de ECW. Reinstale o Marvendo com o instalador mais "
        "recente (ele traz o leitor) e tente de novo."));
    infoTipo_->setText(QStringLiteral("<span style=\"opacity:.8\">Tipo:</span> %1").arg(esc(tipo)));
    infoTipo_->show();
    return;
  }
  const QString semGeo = QStringLiteral(
      "⚠ A imagem não tem georreferência (nem no arquivo nem num .aux / .tfw ao "
      "lado). Peça a quem enviou todos os arquivos de mesmo nome.");
  RasterReader leitor(origem_, 0);
  if (!leitor.ok) {
    // Recognised by a piece of the reader's own message. If that wording changes, the file is
    // still refused, but with the reader's text in place of the advice on companion files.
    if (leitor.error.contains(QStringLiteral("não tem coordenadas")))
      rejeitar(semGeo);
    else
      rejeitar(QStringLiteral("⚠ ") + esc(leitor.error));
    return;
  }
  largura_ = leitor.width;
  altura_ = leitor.height;
  bandas_ = leitor.bandCount;
  // One band of anything but bytes is taken as heights, for instance a 32-bit float model; one
  // band of bytes is a grey picture. This picks the preset mode and weighs in the estimate.
  elevacao_ = leitor.bandCount == 1 && !leitor.byteData;

  const bool auxJunto = viaAux || QFileInfo::exists(origem_ + QStringLiteral(".aux.xml")) ||
                        QFileInfo::exists(fi.absolutePath() + QLatin1Char('/') +
                                          fi.completeBaseName() + QStringLiteral(".aux"));
  QString tipoTexto = esc(tipo);
  if (auxJunto)
    tipoTexto += QStringLiteral(" · arquivo .aux junto") + checkMark() +
                 QStringLiteral(" (georreferência lida dele)");
  infoTipo_->setText(infoLine(QStringLiteral("Tipo"), tipoTexto));

  QString bandasTexto;
  if (elevacao_)
    bandasTexto = QStringLiteral("elevação (1 banda)");
  else if (bandas_ >= 3)
    bandasTexto = QStringLiteral("%1 cores (RGB%2)")
                      .arg(3)
                      .arg(bandas_ >= 4 ? QStringLiteral("A") : QString());
  else
    bandasTexto = QStringLiteral("tons de cinza");
  infoTamanho_->setText(infoLine(
      QStringLiteral("Tamanho"),
      QStringLiteral("%1 × %2 pixels · %3 · %4")
          .arg(ptBR().toString(double(largura_), 'f', 0), ptBR().toString(double(altura_), 'f', 0),
               bandasTexto, mb(double(fi.size())))));

  // The reader names a missing system with a sentence of its own; here that means no description.
  const QString descricao =
      leitor.crsName == QLatin1String(
                            "sem sistema de coordenadas (usando as coordenadas do arquivo "
                            "como E/N do desenho)")
          ? QString()
          : leitor.crsName;
  // GDAL's affine transform: origin in gt[0] and gt[3], pixel width in gt[1]. Origin 0,0 with a
  // pixel of 1 is GDAL's default for a file without georeference, so it is read as no coordinates.
  const double* gt = leitor.geoTransform;
  const bool temCoords = !(gt[0] == 0 && gt[3] == 0 && gt[1] == 1);
  QString geo;
  if (temCoords) {
    const double p = std::abs(gt[1]);
    // Finer pixels get more decimals: 30 shows as 30, 2.5 as 2,5, 0.25 as 0,25 and 0.05 as 0,050.
    const int dec = p >= 10 ? 0 : p >= 1 ? 1 : p >= 0.1 ? 2 : 3;
    const QString sistema =
        descricao.isEmpty() ? QStringLiteral("sem sistema no arquivo") : esc(descricao);
    geo = sistema + QStringLiteral(" · pixel de ") + ptBR().toString(p, 'f', dec) +
          QStringLiteral(" m") + checkMark();
  } else {
    geo = QStringLiteral("<b>não encontrada</b>");
  }
  infoGeo_->setText(infoLine(QStringLiteral("Georreferência"), geo));
  for (QLabel* l : {infoTipo_, infoTamanho_, infoGeo_}) l->show();
  // Refused only after the info lines are filled, so the user still sees what the file holds.
  if (!temCoords) {
    rejeitar(semGeo);
    return;
  }
  // A missing system only warns: the coordinates are there, so the conversion may go on.
  if (descricao.isEmpty())
    mostrarAviso(
        QStringLiteral("⚠ O arquivo não diz o sistema de coordenadas: o GeoTIFF sai com as mesmas "
                       "coordenadas, e o fuso é perguntado ao abrir no desenho."));
  // Has to come before the estimate is refreshed, which stays hidden for an image not accepted.
  aceita_ = true;
  (elevacao_ ? mdt_ : orto_)->setChecked(true);
  atualizarEstimativa();

  QString proposto =
      fi.absolutePath() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral(".tif");
  // Keeps the output off its own source. Case is ignored because Windows and the usual Mac file
  // systems treat foto.TIF and foto.tif as one file; that source gets foto_geotiff.tif.
  if (QFileInfo(proposto).absoluteFilePath().compare(fi.absoluteFilePath(), Qt::CaseInsensitive) ==
      0)
    proposto = fi.absolutePath() + QLatin1Char('/') + fi.completeBaseName() +
               QStringLiteral("_geotiff.tif");
  setDestino(proposto);
  alterar_->setEnabled(true);
  converterBtn_->setEnabled(true);
}

// Shortens the folder to a phrase when it is the source's own. It compares with origem_, so the
// source has to be set first.
void ConverterImagemDialog::setDestino(const QString& caminho) {
  destino_ = caminho;
  const QFileInfo d(caminho);
  const QString pastaOrigem = QFileInfo(origem_).absolutePath();
  const QString onde = d.absolutePath() == pastaOrigem
                           ? QStringLiteral("na mesma pasta")
                           : esc(QDir::toNativeSeparators(d.absolutePath()));
  destinoLabel_->setText(
      esc(d.fileName()) +
      QStringLiteral(" <span style=\"color:%1\">(%2)</span>").arg(mutedColor(), onde));
  destinoLabel_->setToolTip(QDir::toNativeSeparators(caminho));
}

// A cancelled choice gives an empty path and leaves the current image as it was.
void ConverterImagemDialog::escolherOrigem() {
  const QString p =
      provedorOrigem
          ? provedorOrigem()
          : MrvdFile::getOpenFileName(
                this, QStringLiteral("Converter imagem para GeoTIFF — imagem de origem"),
                pastaBusca_,
                QStringLiteral(
                    "Imagens (*.ecw *.ECW *.jp2 *.JP2 *.tif *.tiff *.TIF *.TIFF *.img *.IMG "
                    "*.jpg *.jpeg *.JPG *.JPEG *.png *.PNG *.sid *.SID *.aux *.AUX "
                    "*.aux.xml);;ECW / JPEG 2000 (*.ecw *.ECW *.jp2 *.JP2);;Arquivo auxiliar "
                    "(*.aux *.AUX *.aux.xml);;Todos os arquivos (*)"));
  if (!p.isEmpty()) setOrigem(p);
}

void ConverterImagemDialog::escolherDestino() {
  QString p = provedorDestino
                  ? provedorDestino()
                  : MrvdFile::getSaveFileName(
                        this, QStringLiteral("Converter imagem para GeoTIFF — salvar como"),
                        destino_, QStringLiteral("GeoTIFF (*.tif)"));
  if (p.isEmpty()) return;
  // The suffix is added, not swapped: mapa becomes mapa.tif and mapa.jpg becomes mapa.jpg.tif.
  if (!p.endsWith(QLatin1String(".tif"), Qt::CaseInsensitive) &&
      !p.endsWith(QLatin1String(".tiff"), Qt::CaseInsensitive))
    p += QStringLiteral(".tif");
  setDestino(p);
}

// A guess from the dimensions alone. For 10000 × 10000 pixels in three bands as JPEG: 3 × 100
// million × 0.1 = 30 million bytes, 39.9 million with pyramids, shown as 38 MB.
double ConverterImagemDialog::estimarBytes(qint64 w, qint64 h, int bandas, bool elevacao, int modo,
                                           bool piramides) {
  const double P = double(w) * double(h);
  // Lossless counts all the bands, at 4 bytes a sample for elevation and 1 otherwise. JPEG counts
  // at most three, leaving a fourth out. A 5000 × 5000 elevation band gives 25 million × 4 × 0.55
  // = 55 million bytes.
  double b;
  if (modo != 0 || elevacao)
    b = std::max(bandas, 1) * P * (elevacao ? 4 : 1) * 0.55;
  else
    b = std::min(bandas, 3) * P * 0.1;
  // With each pyramid level a quarter of the one before, 1/4 + 1/16 + … adds about a third.
  return piramides ? b * 1.33 : b;
}

void ConverterImagemDialog::atualizarEstimativa() {
  if (aceita_ && largura_ > 0) {
    estimativa_->setText(
        QStringLiteral("Tamanho aproximado do GeoTIFF: ~") +
        mb(estimarBytes(largura_, altura_, bandas_, elevacao_, modo(), piramides_->isChecked())));
    estimativa_->show();
  } else {
    estimativa_->clear();
    estimativa_->hide();
  }
}

// Blocks its caller until the end, yet keeps the window alive. False comes at once when a run is
// in progress, no image is accepted or no destination is set, and later when the conversion fails.
bool ConverterImagemDialog::converter() {
  // The loop below handles events, so a click or a call can get here again during a run.
  if (convertendo_) return false;
  if (!aceita_ || destino_.isEmpty()) return false;
  ultimoErro_.clear();
  convertendo_ = true;
  // The same flag serves each run. Left raised by an earlier cancel, it would stop this one at its
  // first progress report.
  cancelar_->store(false);
  for (QWidget* w : std::initializer_list<QWidget*>{converterBtn_, alterar_, orto_, mdt_, semPerda_,
                                                    piramides_, abrir_})
    w->setEnabled(false);
  barra_->setValue(0);
  barra_->show();
  status_->setText(QStringLiteral("Convertendo… 0%"));
  status_->show();

  auto estado = std::make_shared<Estado>();
  auto cancel = cancelar_;
  // Copied on the window's thread: the worker gets values and shared pointers, not this, so it
  // reads no widget or member.
  const QString src = origem_, dst = destino_;
  const int m = modo();
  const bool pir = piramides_->isChecked();
  WorkerPool::shared()->start([estado, cancel, src, dst, m, pir] {
    QString erro;
    bool ok = false;
    // The dialog waits for `feito`: what the conversion throws ends it as a failure.
    SemExcecao::executar(
        [&] {
          ok = Gdal::converterParaGeoTiff(
              src, dst, m, pir,
              [estado, cancel](double f) {
                // Stores the fraction as thousandths, 0.25 as 250. The answer below turns false
                // once cancelling is asked for, which is how the flag reaches GDAL.
                estado->progresso.store(int(f * 1000));
                return !cancel->load();
              },
              &erro);
        },
        &erro);
    // Outside executar, so these lines also run after an exception. feito must be stored last,
    // since the waiting loop reads the rest as soon as it sees it.
    estado->erro = erro;
    estado->ok.store(ok);
    estado->feito.store(true, std::memory_order_release);
  });

  QElapsedTimer relogio;
  relogio.start();
  while (!estado->feito.load(std::memory_order_acquire)) {
    const int G = estado->progresso.load();
    barra_->setValue(G);
    QString falta;
    // No forecast in the first 3 % or the first 3 seconds, when there is little to measure by. The
    // first test also keeps G from being zero in the division.
    if (G > 30 && relogio.elapsed() > 3000) {
      // Elapsed time scaled by what is left over what is done: 10 s at G = 250 gives 10000 × 750 /
      // 250 / 1000 = 30 s. From 90 s on it is shown in minutes.
      const double seg = double(relogio.elapsed()) * (1000 - G) / G / 1000.0;
      if (seg >= 90)
        falta = QStringLiteral(" · faltam ~%1 min").arg(qRound(seg / 60));
      else
        falta = QStringLiteral(" · faltam ~%1 s").arg(std::max(1, qRound(seg)));
    }
    status_->setText(cancel->load() ? QStringLiteral("Cancelando…")
                                    : QStringLiteral("Convertendo… %1%%2").arg(G / 10).arg(falta));
    // Handles pending events for up to 50 ms, which is how Cancelar, Esc and repainting work
    // during a run. The short sleep keeps the loop from using up a whole core.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(15);
  }
  // Lowered before the signal below, so a receiver of convertido can already close the dialog.
  convertendo_ = false;
  for (QWidget* w : std::initializer_list<QWidget*>{orto_, mdt_, semPerda_, piramides_, abrir_,
                                                    alterar_, converterBtn_})
    w->setEnabled(true);
  if (estado->ok.load()) {
    barra_->setValue(1000);
    const QFileInfo d(dst);
    status_->setText(QStringLiteral("Pronto ✔ — %1 (%2). Abre igual no Windows e no Mac.")
                         .arg(d.fileName(), mb(double(QFileInfo(dst).size()))));
    // Opening the file is left to the receiver, which can ask abrirAoTerminar() for the user's
    // choice.
    emit convertido(dst);
    return true;
  }
  ultimoErro_ = estado->erro;
  barra_->hide();
  status_->setText(QStringLiteral("⚠ ") + ultimoErro_);
  return false;
}

// isHidden asks about the frame's own flag, so the warning can be read even while the dialog is
// not on screen.
QString ConverterImagemDialog::aviso() const {
  if (avisoFrame_->isHidden()) return {};
  return QTextDocumentFragment::fromHtml(avisoTexto_->text()).toPlainText();
}
QString ConverterImagemDialog::status() const {
  return status_->text();
}
// Takes the lines on show, without markup; a refused image may give one line or none.
QString ConverterImagemDialog::textoInfo() const {
  QStringList out;
  for (QLabel* l : {infoTipo_, infoTamanho_, infoGeo_})
    if (!l->isHidden()) out << QTextDocumentFragment::fromHtml(l->text()).toPlainText();
  return out.join(QLatin1Char('\n'));
}
// The radio buttons themselves hold the mode: 1 elevation, 2 lossless, 0 JPEG. The number goes to
// the converter unchanged.
int ConverterImagemDialog::modo() const {
  return mdt_->isChecked() ? 1 : semPerda_->isChecked() ? 2 : 0;
}
void ConverterImagemDialog::setModo(int m) {
  (m == 1 ? mdt_ : m == 2 ? semPerda_ : orto_)->setChecked(true);
  atualizarEstimativa();
}
void ConverterImagemDialog::setPiramides(bool on) {
  piramides_->setChecked(on);
}
void ConverterImagemDialog::setAbrirAoTerminar(bool on) {
  abrir_->setChecked(on);
}
bool ConverterImagemDialog::abrirAoTerminar() const {
  return abrir_->isChecked();
}
// The button's own state is the answer: off until an image is accepted, and switched off when a
// run starts.
bool ConverterImagemDialog::podeConverter() const {
  return converterBtn_->isEnabled();
}
