/*
 * Keeps one source, one destination and the chosen options, which can be set from the widgets or
 * through the public methods. The order is setOrigem, then optionally setDestino and the options,
 * then converter(), which returns false without an accepted image. A new source replaces the
 * destination, so setDestino has to follow it.
 */
#pragma once
// The dialog that turns a client's image (ECW, JPEG 2000, TIFF, JPEG... with its
// georeference) into a GeoTIFF, converting on a worker thread while the window
// stays responsive.
#include <QDialog>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;

class ConverterImagemDialog : public QDialog {
  Q_OBJECT
 public:
  ConverterImagemDialog(bool dark, const QString& pasta, QWidget* parent = nullptr);
  ~ConverterImagemDialog() override;

  // When set, they answer in place of the open and save file dialogs.
  std::function<QString()> provedorOrigem;
  std::function<QString()> provedorDestino;

  void setOrigem(const QString& caminho);
  void setDestino(const QString& caminho);
  void escolherOrigem();
  void escolherDestino();
  bool converter();
  void atualizarEstimativa();
  // Static and free of widgets, so it can be called without a dialog.
  static double estimarBytes(qint64 largura, qint64 altura, int bandas, bool elevacao, int modo,
                             bool piramides);
  void mostrarAviso(const QString& texto);

  QString aviso() const;
  QString status() const;
  QString textoInfo() const;
  int modo() const;
  void setModo(int m);
  void setPiramides(bool on);
  void setAbrirAoTerminar(bool on);
  bool abrirAoTerminar() const;
  bool podeConverter() const;
  QString origem() const { return origem_; }
  QString destino() const { return destino_; }
  QString ultimoErro() const { return ultimoErro_; }

 signals:
  // Emitted from inside converter(), just before it returns true, with the path written.
  void convertido(const QString& tif);

 protected:
  void reject() override;

 private:
  void rejeitar(const QString& avisoRico);
  QString mutedColor() const;
  QString checkMark() const;
  QString infoLine(const QString& caption, const QString& value) const;

  bool escuro_;
  QString pastaBusca_;
  QString origem_;
  QString destino_;
  QString ultimoErro_;
  // Zero until the reader has opened the file, which also keeps the estimate hidden.
  qint64 largura_ = 0, altura_ = 0;
  int bandas_ = 0;
  bool elevacao_ = false;
  // True only after setOrigem has passed all its checks.
  bool aceita_ = false;
  bool convertendo_ = false;
  // Shared with the worker, which polls it from its own thread; hence atomic and not a plain bool.
  std::shared_ptr<std::atomic<bool>> cancelar_;

  QLabel* arquivo_ = nullptr;
  QLabel* infoTipo_ = nullptr;
  QLabel* infoTamanho_ = nullptr;
  QLabel* infoGeo_ = nullptr;
  QLabel* estimativa_ = nullptr;
  QLabel* destinoLabel_ = nullptr;
  QLabel* status_ = nullptr;
  QLabel* avisoTexto_ = nullptr;
  QRadioButton* orto_ = nullptr;
  QRadioButton* mdt_ = nullptr;
  QRadioButton* semPerda_ = nullptr;
  QButtonGroup* grupo_ = nullptr;
  QCheckBox* piramides_ = nullptr;
  QCheckBox* abrir_ = nullptr;
  QPushButton* alterar_ = nullptr;
  QPushButton* converterBtn_ = nullptr;
  QPushButton* cancelarBtn_ = nullptr;
  QPushButton* escolher_ = nullptr;
  QProgressBar* barra_ = nullptr;
  QFrame* avisoFrame_ = nullptr;
};
