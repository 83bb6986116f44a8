/*
 * Makes the material that signing tests work on: a small certificate authority with its leaves and
 * PKCS#12 files, SoftHSM tokens, PDFs from several producers, and second opinions from openssl and
 * pdfsig. Most of it runs command-line tools through one shell helper, with values quoted for the
 * shell where they stand as plain arguments. makeCerts comes first, since the functions that take
 * a Certs work in its folder and read the keys, certificates and ca.cnf it left there. makeToken
 * likewise comes before addToToken, because it sets the environment variable that tells SoftHSM
 * where its tokens are.
 */
#include "tests/common/SigningFixtures.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>

#include "pdf/IcpPolicy.h"
#include "tests/common/RunTool.h"

namespace SigningFixtures {

// Puts a made-up policy of 224 bytes in the cache together with its matching SHA-256 in the
// settings, so the two agree without a download. Both have to come from the same bytes: changing
// one alone leaves a hash that does not fit the file. The settings are written in the user's
// scope, at whatever path QSettings uses when this is called.
bool cachePolicy() {
  const QByteArray policy = QByteArray("politica AD-RB de teste ") + QByteArray(200, 'p');
  QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Marvendo"),
              QStringLiteral("Marvendo"));
  s.setValue(
      QStringLiteral("Assinatura/politicaSha256"),
      QString::fromLatin1(QCryptographicHash::hash(policy, QCryptographicHash::Sha256).toHex()));
  // Writes the value out now, so that another process started by the test reads it as well.
  s.sync();
  const QString file = IcpPolicy::cacheFile();
  return QDir().mkpath(QFileInfo(file).absolutePath()) && writeFile(file, policy);
}

// An unreadable file and an empty one both give an empty array; a caller that must tell them apart
// has to check for the file itself.
QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces what the file held. A short write counts as a failure, not only a file that cannot be
// opened.
bool writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Accented letters and a space on purpose: the password then exercises text encoding and shell
// quoting on its way to openssl. The PKCS#12 files made here share it.
QString pfxPassword() {
  return QStringLiteral("açaí ção");
}

// Runs the text through /bin/sh and returns its exit code, -1 when the shell did not start, or -3
// when it ended by a crash or a signal. Standard output and error arrive mixed in `out`, so a
// caller finds the tools' error messages there too.
int shell(const QString& cmd, QByteArray* out) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), cmd});
  if (!p.waitForStarted(30000)) return -1;
  p.waitForFinished(300000);
  if (out) *out = p.readAll();
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -3;
}

namespace {
// Quotes a text as one shell word. Nothing is special between single quotes except the quote
// itself, which is closed, escaped and reopened: a'b becomes 'a'\''b'.
QString q(const QString& s) {
  QString t = s;
  t.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
  return QLatin1Char('\'') + t + QLatin1Char('\'');
}
}  // namespace

// Builds a root, an intermediate signed by it and leaves signed by the intermediate. The paths are
// filled in and `ok` set only after the whole script has succeeded; otherwise the result carries
// the script's output in `error`.
Certs makeCerts(const QString& dir) {
  Certs c;
  c.dir = dir;
  QDir().mkpath(dir);
  QFile cnf(dir + QStringLiteral("/ca.cnf"));
  cnf.open(QIODevice::WriteOnly);
  // The database, serial and certificate paths are relative, so openssl ca has to run from inside
  // this folder. Leaves take the [leaf] extensions by default, while intermediates ask for [cax]
  // by name. With unique_subject off, the same subject can be issued again, and the policy asks
  // for nothing beyond a common name.
  cnf.write(
      "[ca]\ndefault_ca = d\n[d]\ndir = .\ndatabase = index.txt\nnew_certs_dir = .\n"
      "serial = serial\ndefault_md = sha256\npolicy = p\nunique_subject = no\n"
      "x509_extensions = leaf\n[p]\ncommonName = supplied\n"
      "[leaf]\nbasicConstraints = CA:FALSE\nkeyUsage = critical, digitalSignature, nonRepudiation\n"
      "subjectKeyIdentifier = hash\nauthorityKeyIdentifier = keyid\n"
      "[cax]\nbasicConstraints = critical, CA:TRUE\nkeyUsage = critical, keyCertSign, cRLSign\n"
      "subjectKeyIdentifier = hash\nauthorityKeyIdentifier = keyid\n");
  cnf.close();
  const QString pw = q(pfxPassword());
  // The shell function leaf takes a file name, a common name and extra options; $3 is left
  // unquoted so that it splits into separate options. openssl ca accepts explicit dates, which
  // gives one leaf that ended in 2021 and one that starts at the end of 2099. The elliptic-curve
  // leaf gets no PKCS#12 file: its key and certificate are for makeToken. The -legacy export holds
  // the same key and certificates as fulano.pfx under older encryption algorithms.
  QString script =
      QStringLiteral(
          "set -e; cd %1; : > index.txt; echo 1000 > serial;"
          "openssl req -x509 -newkey rsa:2048 -nodes -keyout root.key -out root.pem -subj '/CN=AC "
          "Raiz Teste'"
          " -days 3650 -addext 'basicConstraints=critical,CA:TRUE' -addext "
          "'keyUsage=critical,keyCertSign,cRLSign' 2>/dev/null;"
          "openssl req -new -newkey rsa:2048 -nodes -keyout inter.key -out inter.csr -subj '/CN=AC "
          "Intermediaria Teste' 2>/dev/null;"
          "openssl x509 -req -in inter.csr -CA root.pem -CAkey root.key -set_serial 2 -days 3650 "
          "-extfile ca.cnf -extensions cax -out inter.pem 2>/dev/null;"
          "leaf() { openssl req -new -newkey rsa:2048 -nodes -keyout $1.key -out $1.csr -subj "
          "\"/CN=$2\" 2>/dev/null;"
          " openssl ca -batch -config ca.cnf -cert inter.pem -keyfile inter.key -in $1.csr -out "
          "$1.pem -notext $3 2>/dev/null; };"
          "leaf fulano 'FULANO DE TAL:12345678901' '-days 365';"
          "leaf empresa 'EMPRESA TESTE LTDA:12345678000195' '-days 365';"
          "leaf vencido 'CERTIFICADO VENCIDO:12345678901' '-startdate 20200101000000Z -enddate "
          "20210101000000Z';"
          "leaf futuro 'CERTIFICADO FUTURO:12345678901' '-startdate 20991231000000Z -enddate "
          "21001231000000Z';"
          "openssl req -new -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -keyout curva.key "
          "-out curva.csr -subj '/CN=CURVA ELIPTICA:12345678901' 2>/dev/null;"
          " openssl ca -batch -config ca.cnf -cert inter.pem -keyfile inter.key -in curva.csr -out "
          "curva.pem -notext -days 365 2>/dev/null;"
          "for n in fulano empresa vencido futuro; do openssl pkcs12 -export -inkey $n.key -in "
          "$n.pem -certfile inter.pem -out $n.pfx -passout pass:%2; done;"
          "openssl pkcs12 -export -legacy -inkey fulano.key -in fulano.pem -certfile inter.pem "
          "-out fulano-legacy.pfx -passout pass:%2;")
          .arg(q(dir), pw);
  QByteArray out;
  if (shell(script, &out) != 0) {
    c.error = QString::fromLocal8Bit(out);
    return c;
  }
  c.rootPem = dir + QStringLiteral("/root.pem");
  c.interPem = dir + QStringLiteral("/inter.pem");
  c.fulanoPfx = dir + QStringLiteral("/fulano.pfx");
  c.fulanoLegacyPfx = dir + QStringLiteral("/fulano-legacy.pfx");
  c.empresaPfx = dir + QStringLiteral("/empresa.pfx");
  c.expiredPfx = dir + QStringLiteral("/vencido.pfx");
  c.futurePfx = dir + QStringLiteral("/futuro.pfx");
  c.fulanoKey = dir + QStringLiteral("/fulano.key");
  c.fulanoPem = dir + QStringLiteral("/fulano.pem");
  c.ok = true;
  return c;
}

// Issues one more leaf from the intermediate and returns the path of its PKCS#12 file, or an empty
// string with the reason in `error`. `extensions` holds lines in openssl's configuration syntax;
// they go in a section of their own that is used in place of [leaf], so key usage and key
// identifiers are present only if the caller lists them.
QString makeLeaf(const Certs& certs, const QString& name, const QString& commonName,
                 const QString& extensions, QString* error) {
  const QString ext = certs.dir + QLatin1Char('/') + name + QStringLiteral(".ext");
  if (!writeFile(ext, ("[x]\nbasicConstraints = CA:FALSE\n" + extensions + "\n").toUtf8())) {
    if (error) *error = QStringLiteral("cannot write ") + ext;
    return QString();
  }
  // A quoted name followed by a suffix is still one shell word: 'x'.key reads as x.key. Each
  // command sends its errors to standard output, so a failure explains itself in `out`.
  const QString script =
      QStringLiteral(
          "set -e; cd %1; openssl req -new -newkey rsa:2048 -nodes -keyout %2.key -out %2.csr "
          "-subj %3 2>&1;"
          "openssl ca -batch -config ca.cnf -cert inter.pem -keyfile inter.key -in %2.csr -out "
          "%2.pem -notext -days 365 -extfile %2.ext -extensions x 2>&1;"
          "openssl pkcs12 -export -inkey %2.key -in %2.pem -certfile inter.pem -out %2.pfx "
          "-passout pass:%4 2>&1")
          .arg(q(certs.dir), q(name), q(QStringLiteral("/CN=") + commonName), q(pfxPassword()));
  QByteArray out;
  if (shell(script, &out) != 0) {
    if (error) *error = QString::fromLocal8Bit(out);
    return QString();
  }
  return certs.dir + QLatin1Char('/') + name + QStringLiteral(".pfx");
}

// Makes a PKCS#12 file with one chosen peculiarity, named after `kind`, out of the material
// makeCerts left in the folder. opensslPfxVerdict reads some of the intermediate files written
// here, such as iv.pem, so for those kinds this has to run first.
QString makeOddPfx(const Certs& certs, const QString& kind, QString* error) {
  QString script = QStringLiteral("set -e; cd %1; ").arg(q(certs.dir));
  const QString pw = q(pfxPassword());
  if (kind == QLatin1String("semmac")) {
    // Ordinary key and certificates, but without the MAC that lets a reader check the password and
    // the integrity of the file.
    script += QStringLiteral(
                  "openssl pkcs12 -export -nomac -inkey fulano.key -in fulano.pem -certfile "
                  "inter.pem -out semmac.pfx -passout pass:%1 2>&1")
                  .arg(pw);
  } else if (kind == QLatin1String("intervencida")) {
    // The leaf is within its dates while the intermediate above it, valid from 2019 to 2021, is
    // not. A check that looks at the leaf's dates alone would miss it.
    script += QStringLiteral(
                  "openssl req -new -newkey rsa:2048 -nodes -keyout iv.key -out iv.csr -subj "
                  "'/CN=AC Intermediaria Vencida' 2>&1;"
                  "openssl ca -batch -config ca.cnf -cert root.pem -keyfile root.key -in iv.csr "
                  "-out iv.pem -notext -extensions cax -startdate 20190101000000Z -enddate "
                  "20210101000000Z 2>&1;"
                  "openssl req -new -newkey rsa:2048 -nodes -keyout intervencida.key -out "
                  "intervencida.csr -subj '/CN=CADEIA VENCIDA:12345678901' 2>&1;"
                  "openssl ca -batch -config ca.cnf -cert iv.pem -keyfile iv.key -in "
                  "intervencida.csr -out intervencida.pem -notext -days 365 2>&1;"
                  "openssl pkcs12 -export -inkey intervencida.key -in intervencida.pem -certfile "
                  "iv.pem -out intervencida.pfx -passout pass:%1 2>&1")
                  .arg(pw);
  } else if (kind == QLatin1String("chavetrocada")) {
    // Pairs the key of empresa with the certificate of fulano. Given through -in, openssl would
    // compare the two and refuse; with -nocerts and -certfile the certificates are added without
    // that comparison.
    script += QStringLiteral(
                  "cat fulano.pem inter.pem > trocada-certs.pem;"
                  "openssl pkcs12 -export -inkey empresa.key -nocerts -certfile trocada-certs.pem "
                  "-out chavetrocada.pfx -passout pass:%1 2>&1")
                  .arg(pw);
  } else if (kind == QLatin1String("rsapss")) {
    // The key itself is of the RSA-PSS type, so the certificate's public key carries that
    // algorithm identifier instead of the plain RSA one.
    script += QStringLiteral(
                  "openssl genpkey -algorithm RSA-PSS -pkeyopt rsa_keygen_bits:2048 -out "
                  "rsapss.key 2>&1;"
                  "openssl req -new -key rsapss.key -out rsapss.csr -subj '/CN=FULANO "
                  "PSS:12345678901' 2>&1;"
                  "openssl ca -batch -config ca.cnf -cert inter.pem -keyfile inter.key -in "
                  "rsapss.csr -out rsapss.pem -notext -days 365 2>&1;"
                  "openssl pkcs12 -export -inkey rsapss.key -in rsapss.pem -certfile inter.pem "
                  "-out rsapss.pfx -passout pass:%1 2>&1")
                  .arg(pw);
  } else if (kind == QLatin1String("semintermediaria")) {
    // Carries the root where the intermediate should be, so the leaf's issuer is not in the file
    // and the chain cannot be joined from it.
    script += QStringLiteral(
                  "openssl pkcs12 -export -inkey fulano.key -in fulano.pem -certfile root.pem "
                  "-out semintermediaria.pfx -passout pass:%1 2>&1")
                  .arg(pw);
  } else if (kind == QLatin1String("autoassinado")) {
    // The leaf is its own issuer and no authority certificate goes with it, so it leads to no root
    // but itself.
    script += QStringLiteral(
                  "openssl req -x509 -newkey rsa:2048 -nodes -keyout autoassinado.key -out "
                  "autoassinado.pem -subj '/CN=PROPRIO:12345678901' -days 365 -addext "
                  "'keyUsage=critical,digitalSignature,nonRepudiation' 2>&1;"
                  "openssl pkcs12 -export -inkey autoassinado.key -in autoassinado.pem -out "
                  "autoassinado.pfx -passout pass:%1 2>&1")
                  .arg(pw);
  } else {
    if (error) *error = QStringLiteral("unknown kind ") + kind;
    return QString();
  }
  QByteArray out;
  if (shell(script, &out) != 0) {
    if (error) *error = QString::fromLocal8Bit(out);
    return QString();
  }
  return certs.dir + QLatin1Char('/') + kind + QStringLiteral(".pfx");
}

// Gives openssl's own words on a file from makeOddPfx. Where the pattern has two groups the answer
// is put together as reason and depth: "error 10 at 1 depth lookup: certificate has expired"
// becomes "certificate has expired at depth 1".
QString opensslPfxVerdict(const Certs& certs, const QString& kind) {
  QString cmd = QStringLiteral("cd %1; ").arg(q(certs.dir));
  QString pattern;
  if (kind == QLatin1String("semmac")) {
    cmd += QStringLiteral("openssl pkcs12 -info -noout -in semmac.pfx -passin pass:%1")
               .arg(q(pfxPassword()));
    pattern = QStringLiteral("Warning: MAC is absent!");
  } else if (kind == QLatin1String("intervencida")) {
    // Depth counts from the leaf at 0, so a complaint about the intermediate is reported at depth
    // 1.
    cmd += QStringLiteral("openssl verify -CAfile root.pem -untrusted iv.pem intervencida.pem");
    pattern = QStringLiteral("error \\d+ at (\\d+) depth lookup: ([^\\n]+)");
  } else if (kind == QLatin1String("chavetrocada")) {
    // Packs the same mismatched pair through -in, where openssl does compare key and certificate;
    // the refusal is the answer wanted and the output is thrown away.
    cmd += QStringLiteral(
        "openssl pkcs12 -export -inkey empresa.key -in fulano.pem -out /dev/null -passout pass:x");
    pattern = QStringLiteral("key values mismatch");
  } else if (kind == QLatin1String("semintermediaria")) {
    // The chain the file carries (the root alone) given as the untrusted certificates.
    cmd += QStringLiteral("openssl verify -CAfile root.pem -untrusted root.pem fulano.pem");
    pattern = QStringLiteral("error \\d+ at (\\d+) depth lookup: ([^\\n]+)");
  } else if (kind == QLatin1String("autoassinado")) {
    cmd += QStringLiteral("openssl verify -CAfile root.pem autoassinado.pem");
    pattern = QStringLiteral("error \\d+ at (\\d+) depth lookup: ([^\\n]+)");
  }
  QByteArray out;
  shell(cmd, &out);
  const QRegularExpressionMatch m = QRegularExpression(pattern).match(QString::fromUtf8(out));
  // When openssl says something else, its whole output is returned, so a failed comparison in a
  // test shows what happened.
  if (!m.hasMatch()) return QString::fromUtf8(out).trimmed();
  return m.lastCapturedIndex() == 2 ? m.captured(2) + QStringLiteral(" at depth ") + m.captured(1)
                                    : m.captured(0);
}

// Checks a detached signature in DER against its data, with the root as trust anchor and the
// intermediate supplied separately, so a CMS that carries only the signer's certificate can still
// be chained. Returns "ok", or openssl's reason for refusing. The two work files have fixed names
// in the certificates folder and are overwritten at each call.
QString opensslVerdict(const Certs& certs, const QByteArray& cms, const QByteArray& data) {
  const QString sig = certs.dir + QStringLiteral("/verdict.cms");
  const QString content = certs.dir + QStringLiteral("/verdict.bin");
  if (!writeFile(sig, cms) || !writeFile(content, data)) return QStringLiteral("no files");
  QByteArray out;
  const int rc = shell(QStringLiteral("openssl cms -verify -binary -inform DER -in %1 -content %2 "
                                      "-CAfile %3 -certfile %4 -out /dev/null")
                           .arg(q(sig), q(content), q(certs.rootPem), q(certs.interPem)),
                       &out);
  if (rc == 0) return QStringLiteral("ok");
  // The marker is 13 characters long, so the text after it up to the end of the line is the
  // reason: "Verify error:certificate has expired" gives "certificate has expired". Without the
  // marker the whole output is returned.
  const int at = out.indexOf("Verify error:");
  return QString::fromUtf8(at >= 0 ? out.mid(at + 13).split('\n').first().trimmed()
                                   : out.trimmed());
}

// Has openssl sign with the named leaf and then verify the result, which tells how openssl judges
// that certificate as a signer. `name` is the file name without suffix, with its .pem and .key in
// the certificates folder. A failure to sign is reported with a prefix of its own, apart from a
// refusal to verify.
QString opensslSignerVerdict(const Certs& certs, const QString& name) {
  const QByteArray data("dados assinados pelo openssl\n");
  const QString content = certs.dir + QStringLiteral("/signer.bin");
  const QString sig = certs.dir + QStringLiteral("/signer.cms");
  if (!writeFile(content, data)) return QStringLiteral("no file");
  QByteArray out;
  if (shell(QStringLiteral("cd %1 && openssl cms -sign -binary -in %2 -signer %3.pem -inkey "
                           "%3.key -certfile inter.pem -outform DER -out %4")
                .arg(q(certs.dir), q(content), q(name), q(sig)),
            &out) != 0)
    return QStringLiteral("sign failed: ") + QString::fromLocal8Bit(out);
  return opensslVerdict(certs, readFile(sig), data);
}

// The library's place in Debian-style systems on x86-64; elsewhere there may be no file at this
// path.
QString softhsmModule() {
  return QStringLiteral("/usr/lib/x86_64-linux-gnu/softhsm/libsofthsm2.so");
}

// Creates a SoftHSM token holding an RSA pair with its certificate under id 01, an elliptic-curve
// pair under id 02 and the intermediate's certificate under id 99. Certificate, private key and
// public key of a pair share the id, which is how PKCS#11 users match them.
bool makeToken(const QString& dir, const Certs& certs, const QString& label, const QString& pin,
               QString* error) {
  QDir().mkpath(dir + QStringLiteral("/tokens"));
  QFile conf(dir + QStringLiteral("/softhsm2.conf"));
  if (!conf.open(QIODevice::WriteOnly)) return false;
  conf.write("directories.tokendir = " + QFile::encodeName(dir) +
             "/tokens\nobjectstore.backend = file\nlog.level = ERROR\n");
  conf.close();
  // Set in this process, so it reaches the tools started below and also any SoftHSM library loaded
  // here afterwards. It stays in force until another call replaces it.
  qputenv("SOFTHSM2_CONF", QFile::encodeName(conf.fileName()));
  const QString m = softhsmModule();
  // The first arg call fills %1 to %8 in one pass and leaves %9 for the second. $P is expanded
  // unquoted so that it splits into a command and its options, which means neither the module path
  // nor the PIN may contain a blank. Objects are converted to DER before being written to the
  // token.
  const QString script =
      QStringLiteral(
          "set -e; cd %1;"
          "softhsm2-util --init-token --free --label %2 --pin %3 --so-pin 87654321 >/dev/null;"
          "openssl x509 -in %4 -outform DER -out cert.der; openssl x509 -in %5 -outform DER -out "
          "inter.der;"
          "openssl pkcs8 -topk8 -nocrypt -in %6 -outform DER -out key.der; cp %9/curva.pem "
          "%9/curva.key .;"
          "openssl pkey -in %6 -pubout -outform DER -out pub.der;"
          "P=\"pkcs11-tool --module %7 --login --pin %8\";"
          "$P --write-object cert.der --type cert --id 01 --label fulano >/dev/null;"
          "$P --write-object key.der --type privkey --id 01 --label fulano >/dev/null;"
          "$P --write-object pub.der --type pubkey --id 01 --label fulano >/dev/null;"
          "$P --write-object inter.der --type cert --id 99 --label ac >/dev/null;"
          "openssl x509 -in curva.pem -outform DER -out ec.der; openssl pkcs8 -topk8 -nocrypt -in "
          "curva.key -outform DER -out eckey.der;"
          "openssl pkey -in curva.key -pubout -outform DER -out ecpub.der;"
          "$P --write-object ec.der --type cert --id 02 --label curva >/dev/null;"
          "$P --write-object eckey.der --type privkey --id 02 --label curva >/dev/null;"
          "$P --write-object ecpub.der --type pubkey --id 02 --label curva >/dev/null;")
          .arg(q(dir), q(label), q(pin), q(certs.fulanoPem), q(certs.interPem), q(certs.fulanoKey),
               m, pin)
          .arg(q(certs.dir));  // %7 and %8 unquoted: inside $P quotes would stay literal
  QByteArray out;
  const int rc = shell(script, &out);
  // Filled on success too, with whatever the tools printed, so the return value is what tells the
  // outcome.
  if (error) *error = QString::fromLocal8Bit(out);
  return rc == 0;
}

// Adds a leaf made by makeCerts or makeLeaf to the token, as certificate, private key and public
// key under one id. `name`, `pin` and `id` go into the script unquoted, so they have to be plain
// words; `id` is written in hexadecimal, as in 03. It should differ from the ids already used, or
// the objects can no longer be told apart by it.
bool addToToken(const Certs& certs, const QString& name, const QString& id, const QString& pin,
                QString* error) {
  const QString script =
      QStringLiteral(
          "set -e; cd %1; openssl x509 -in %2.pem -outform DER -out %2.der;"
          "openssl pkcs8 -topk8 -nocrypt -in %2.key -outform DER -out %2.key.der;"
          "openssl pkey -in %2.key -pubout -outform DER -out %2.pub.der;"
          "P=\"pkcs11-tool --module %3 --login --pin %4\";"
          "$P --write-object %2.der --type cert --id %5 --label %2 >/dev/null;"
          "$P --write-object %2.key.der --type privkey --id %5 --label %2 >/dev/null;"
          "$P --write-object %2.pub.der --type pubkey --id %5 --label %2 >/dev/null;")
          .arg(q(certs.dir), name, softhsmModule(), pin, id);
  QByteArray out;
  const int rc = shell(script, &out);
  if (error) *error = QString::fromLocal8Bit(out);
  return rc == 0;
}

// Leaves the configuration file and an empty token folder, so SoftHSM still starts but finds no
// initialized token there.
bool removeTokens(const QString& dir) {
  return QDir(dir + QStringLiteral("/tokens")).removeRecursively() &&
         QDir().mkpath(dir + QStringLiteral("/tokens"));
}

// At 72 dots per inch one unit is one point, so the coordinates below are PDF points, measured
// from the top left by QPainter. The text has a non-ASCII dash, and each sheet has its own number.
bool writeQtPdf(const QString& path, int pages) {
  QPdfWriter w(path);
  w.setPageSize(QPageSize(QPageSize::A4));
  w.setResolution(72);
  w.setTitle(QStringLiteral("Planta"));
  QPainter p(&w);
  // The painter cannot begin when the writer is unable to open the path.
  if (!p.isActive()) return false;
  for (int i = 0; i < pages; ++i) {
    // The writer already has its first page when painting begins, so a new one is asked for only
    // from the second sheet on; asking each time would leave a blank page in front.
    if (i) w.newPage();
    p.fillRect(QRectF(40, 40, 200, 120), QColor(200, 220, 240));
    p.setPen(Qt::black);
    p.drawText(QPointF(60, 100), QStringLiteral("Folha %1 — memorial").arg(i + 1));
    p.drawLine(QPointF(40, 300), QPointF(500, 700));
  }
  return p.end();
}

QString writeLibreOfficePdf(const QString& dir) {
  const QString txt = dir + QStringLiteral("/memorial.txt");
  writeFile(txt,
            QStringLiteral("Memorial descritivo\n\nImóvel: Fazenda Água Limpa\nÁrea: 12,3456 ha\n")
                .repeated(20)
                .toUtf8());
  const RunTool::Result r =
      RunTool::run(QStringLiteral("soffice"),
                   {QStringLiteral("--headless"),
                    QStringLiteral("-env:UserInstallation=file://") + dir + QStringLiteral("/lo"),
                    QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                    QStringLiteral("--outdir"), dir, txt});
  const QString pdf = dir + QStringLiteral("/memorial.pdf");
  // The exit code alone is not enough, as soffice can end with 0 without having written a file.
  return r.exitCode == 0 && QFile::exists(pdf) ? pdf : QString();
}

// `args` go before the input and output names. The two streams are merged, so `error` also
// receives warnings from a run that succeeded.
bool qpdf(const QStringList& args, const QString& in, const QString& out, QString* error) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(QStringLiteral("qpdf"), QStringList(args) << in << out);
  p.waitForFinished(120000);
  // qpdf exits 3 for warnings, which still writes the file.
  const int rc = p.exitCode();
  if (error) *error = QString::fromLocal8Bit(p.readAll());
  return p.exitStatus() == QProcess::NormalExit && (rc == 0 || rc == 3);
}

// The crop box is 300 by 450 points and starts at (100, 150), away from the page's origin. The
// blue rectangle runs from (120, 170) to (380, 580), 20 points inside it on every side, so a shift
// by the wrong origin shows at once.
bool writeCropBoxPdf(const QString& path) {
  return writeSheetPdf(
      path, "0.2 0.4 0.8 rg 120 170 260 410 re f\nBT /F1 18 Tf 150 500 Td (Recorte) Tj ET\n",
      "/CropBox[100 150 400 600]");
}

// Writes a one-page PDF by hand, with a classic cross-reference table and no compression.
// `pageKeys` is pasted into the page dictionary as it stands, and `content` should end with a
// newline because endstream follows it directly. The A4 MediaBox sits on the Pages node, so the
// page inherits it unless `pageKeys` brings its own.
bool writeSheetPdf(const QString& path, const QByteArray& content, const QByteArray& pageKeys) {
  QList<QByteArray> objs;
  objs << "<</Type/Catalog/Pages 2 0 R>>"
       << "<</Type/Pages/Kids[3 0 R]/Count 1/MediaBox[0 0 595 842]>>"
       << "<</Type/Page/Parent 2 0 R" + pageKeys +
              "/Contents 4 0 R/Resources<</Font<</F1 5 0 R>>>>>>"
       << "<</Length " + QByteArray::number(content.size()) + ">>\nstream\n" + content + "endstream"
       << "<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>";
  // The four bytes above 127 in the comment tell transfer tools that the file is binary.
  QByteArray pdf = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
  QList<qint64> offs;
  for (int i = 0; i < objs.size(); ++i) {
    // An object's number is its position in the list plus one, so the references written above
    // depend on that order. The offset is taken before the object is added: the header is 15 bytes
    // long, so object 1 starts at 15.
    offs << pdf.size();
    pdf += QByteArray::number(i + 1) + " 0 obj\n" + objs[i] + "\nendobj\n";
  }
  const qint64 x = pdf.size();
  // Entry 0 is the head of the free list, hence one entry more than there are objects. Each entry
  // must be exactly 20 bytes, which the two-character line end completes: object 1 gives
  // 0000000015 00000 n and CR LF.
  pdf += "xref\n0 " + QByteArray::number(objs.size() + 1) + "\n0000000000 65535 f\r\n";
  for (qint64 o : offs) pdf += QByteArray::number(o).rightJustified(10, '0') + " 00000 n\r\n";
  pdf += "trailer\n<</Size " + QByteArray::number(objs.size() + 1) + "/Root 1 0 R>>\nstartxref\n" +
         QByteArray::number(x) + "\n%%EOF\n";
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(pdf) == pdf.size();
}

// Extracts the index-th signature, counted from 0, with pdfsig, verifies it with openssl over the
// bytes it covers and returns the verdict followed by a printout of the CMS. `work` is wiped
// first, so it must be a folder of its own. The commands change into it, so `file` has to be an
// absolute path, and the paths must hold no single quote.
QString verifyCms(const QString& file, int index, const QString& rootPem, const QString& work) {
  QDir(work).removeRecursively();
  QDir().mkpath(work);
  QByteArray out;
  const QString base = QFileInfo(file).fileName();
  SigningFixtures::shell(QStringLiteral("cd '%1' && pdfsig -dump '%2'").arg(work, file), &out);
  const QString sig = QStringLiteral("%1/%2.sig%3").arg(work, base).arg(index);
  // pdfsig's dump is named after the PDF with .sig and the index. As the folder was emptied above,
  // a file found here comes from this run.
  if (!QFile::exists(sig)) return QStringLiteral("sem dump: ") + QString::fromUtf8(out);
  // The signed ranges, cut by Python from the index-th /ByteRange.
  const RunTool::Result cut = RunTool::python(
      QStringLiteral(
          "import re,sys\n"
          "d=open(sys.argv[1],'rb').read()\n"
          "m=list(re.finditer(rb'/"
          "ByteRange\\s*\\[\\s*(\\d+)\\s+(\\d+)\\s+(\\d+)\\s+(\\d+)\\s*\\]',d))[int(sys.argv[2])]\n"
          "a,b,c,e=map(int,m.groups())\n"
          "open(sys.argv[3],'wb').write(d[a:a+b]+d[c:c+e])\n"),
      {file, QString::number(index), work + "/content.bin"});
  // The script joins the two signed ranges and leaves out the gap holding the signature: [0 100
  // 300 50] gives bytes 0 to 99 and 300 to 349, 150 in all. It fails when the file has no
  // ByteRange at that index.
  if (cut.exitCode != 0) return QStringLiteral("corte falhou: ") + QString::fromUtf8(cut.err);
  QByteArray v;
  // Only the root is supplied, so the intermediate has to come inside the CMS. "-purpose any"
  // keeps openssl from also demanding an e-mail signing certificate.
  const int rc = SigningFixtures::shell(
      QStringLiteral("openssl cms -verify -binary -inform DER -in '%1' -content '%2/content.bin' "
                     "-CAfile '%3' -purpose any -out /dev/null")
          .arg(sig, work, rootPem),
      &v);
  QByteArray printed;
  SigningFixtures::shell(QStringLiteral("openssl cms -cmsout -print -inform DER -in '%1'").arg(sig),
                         &printed);
  // The printout follows in both cases, so a test can look for attributes and algorithms in it
  // whatever the verdict on the first line.
  return (rc == 0 ? QStringLiteral("VERIFY_OK\n")
                  : QStringLiteral("VERIFY_FAIL\n") + QString::fromUtf8(v)) +
         QString::fromUtf8(printed);
}

}  // namespace SigningFixtures
