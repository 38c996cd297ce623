/*
 * Drives the issue tracker by posting form fields to its PHP pages and cutting values out of the
 * returned HTML at fixed text markers. A TSitzung keeps one HTTP client and one base address for
 * its lifetime. No other method calls Anmelden, so logging in first is left to the caller. An
 * answer with status 400 or above raises, which stops the remaining steps of a command. The
 * password comes from the registry value "pw" or, when that gives none, from the dialog.
 */
#include "app/invoicing/EvMantis.h"

#include "app/services/FHttpFileDownloadClient.h"
#include "app/shell/FMainShared.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DTresor.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/utils/IniFiles.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/utils/Registry.h"
#include "base/values/Validators.h"

#include "base/forms/Application.h"

#include <QtCore/QRegularExpression>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtCore/QUrl>

namespace EvMantis {

namespace {

const QString kMantisSchluessel = QStringLiteral("\\Software\\Veltara\\EV\\Mantis");
const QString kMantisZweck = QStringLiteral("EV.Mantis.pw");
const QString kUnbekannt = QStringLiteral("Unbekannt/Fehler!?");

// Reads the ini anew on each call and raises rather than returning an unusable address, so callers
// need no check of their own. QUrl lowers the scheme while parsing, so "HTTPS" passes the
// comparison too.
QString mantisBasis()
{
    QString basis = CreateProgIni(TfmMainShared::ShellIniName())->ReadString(QStringLiteral("EV"), QStringLiteral("MantisURL"), QString()).trimmed();
    const QUrl url(basis);
    if (basis.isEmpty() || !url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        throw EValidationViolation(QStringLiteral("In der Programm-Ini ist unter [EV] keine gültige Mantis-Adresse \"MantisURL\" (http oder https) eingetragen."));
    // Page names are appended directly, so the slash has to be there: a base ending in "mantis"
    // becomes "mantis/" and then "mantis/login.php".
    if (!basis.endsWith(QLatin1Char('/')))
        basis += QLatin1Char('/');
    return basis;
}

// The text from start characters after the beginning of the marker, at most 50, up to ende.
QString nachMarke(const QByteArray& seite, const QByteArray& marke, int abstand, const QByteArray& ende)
{
    const qsizetype at = seite.indexOf(marke);
    if (at < 0)
        return kUnbekannt;
    // abstand counts from the start of the marker, so it includes the marker's own length. If the
    // page ends before that point, mid gives an empty array and the result is empty, not
    // kUnbekannt.
    QByteArray wert = seite.mid(at + abstand, 50);
    // The end mark is looked for only within these 50 bytes; when it lies further on, all 50 are
    // kept.
    const qsizetype bis = wert.indexOf(ende);
    if (bis >= 0)
        wert.truncate(bis);
    return AnsiToStr(wert);
}

} // namespace

// The buttons only set the modal result. The caller reads edPasswort after ShowModal, while the
// dialog object still exists. The widgets are children of the dialog and are deleted with it.
TfmMantisPasswortD::TfmMantisPasswortD(const QString& anmeldename, QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmMantisPasswortD"));
    setWindowTitle(QStringLiteral("Mantis-Anmeldung"));
    auto* v = new QVBoxLayout(this);
    auto* zeile = new QHBoxLayout;
    auto* lb = new QLabel(QStringLiteral("&Passwort für %1:").arg(anmeldename), this);
    edPasswort = new QLineEdit(this);
    edPasswort->setObjectName(QStringLiteral("edPasswort"));
    // typed hidden; it goes to the credential store only
    edPasswort->setEchoMode(QLineEdit::Password);
    // The buddy lets the "&P" shortcut of the label move the focus to the input field.
    lb->setBuddy(edPasswort);
    zeile->addWidget(lb);
    zeile->addWidget(edPasswort, 1);
    v->addLayout(zeile);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    nbOk = new QPushButton(QStringLiteral("&OK"), this);
    nbOk->setObjectName(QStringLiteral("nbOk"));
    nbOk->setDefault(true);
    nbAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    nbAbbrechen->setObjectName(QStringLiteral("nbAbbrechen"));
    knoepfe->addWidget(nbOk);
    knoepfe->addWidget(nbAbbrechen);
    v->addLayout(knoepfe);
    ConnectGuarded(nbOk, &QPushButton::clicked, [this] { SetModalResult(mrOk); });
    ConnectGuarded(nbAbbrechen, &QPushButton::clicked, [this] { SetModalResult(mrCancel); });
}

// An empty result means that no password is stored, which is the sign for Anmelden to ask the
// user.
QString Passwort()
{
    TRegistry reg(HKEY_CURRENT_USER);
    if (!reg.OpenKeyReadOnly(kMantisSchluessel))
        return QString();
    const QString gespeichert = reg.ReadString(QStringLiteral("pw"));
    if (gespeichert.isEmpty())
        return QString();
    // The same registry value can hold a store reference or clear text, so the kind has to be
    // settled before it is used.
    if (DTresor::IstVerweis(gespeichert))
        return DTresor::Lesen(kMantisZweck, gespeichert, QStringLiteral("Mantis-Passwort"));
    // a clear password of earlier versions moves into the credential store
    PasswortSpeichern(gespeichert);
    return gespeichert;
}

void PasswortSpeichern(const QString& klar)
{
    TRegistry reg(HKEY_CURRENT_USER);
    reg.OpenKey(kMantisSchluessel, true);
    // An empty password is written as an empty string without involving the store; Passwort reads
    // that as none stored, so this also clears the entry.
    reg.WriteString(QStringLiteral("pw"), klar.isEmpty() ? QString() : DTresor::Speichern(kMantisZweck, klar));
}

TEintragStand StandAusSeite(const QByteArray& seite)
{
    // With the white space gone, the offsets no longer depend on how the page is indented. The
    // category marker has 15 characters, so offset 20 skips 5 more; the status marker has 13, so
    // offset 65 skips 52 more. Blanks inside a value vanish as well: "in progress" comes out as
    // "inprogress".
    QByteArray dicht = seite;
    for (const char c : {'\t', '\n', '\r', ' '})
        dicht.replace(QByteArray(1, c), QByteArray());
    return {nachMarke(dicht, "<!--Category-->", 20, "]"), nachMarke(dicht, "<!--Status-->", 65, "</td>")};
}

QString NeueNummerAusAntwort(const QByteArray& antwort)
{
    const QByteArray marke = "href=\"bug_view_page.php?bug_id=";
    const qsizetype at = antwort.indexOf(marke);
    if (at < 0)
        return QString();
    // Takes the digits right behind the first such link: for bug_id=1234 followed by a quote, ende
    // stops at the quote and the result is "1234". If no digit follows, the result is empty, just
    // as when the link is missing.
    qsizetype ende = at + marke.size();
    while (ende < antwort.size() && antwort[ende] >= '0' && antwort[ende] <= '9')
        ++ende;
    return QString::fromLatin1(antwort.mid(at + marke.size(), ende - at - marke.size()));
}

// A missing or refused base address raises here, before any request is made. fBasis then stays
// fixed for the session, while SeitenLink reads the ini again.
TSitzung::TSitzung() : fClient(std::make_unique<THttpClientCurl>(QByteArrayLiteral("Veltara EV"))), fBasis(mantisBasis()) { }
// Defined here because the header only forward-declares THttpClientCurl, and unique_ptr needs the
// complete type to delete it.
TSitzung::~TSitzung() = default;

QString TSitzung::SeitenLink(const QString& nummer)
{
    // Encoding keeps the number inside its parameter: "12&a=1" becomes "12%26a%3D1" and adds no
    // second parameter.
    return mantisBasis() + QStringLiteral("bug_view_page.php?bug_id=") + QString::fromLatin1(QUrl::toPercentEncoding(nummer.trimmed()));
}

// Sends one form part per field and judges the answer by its HTTP status alone; what the page says
// is left to the caller, who gets the body.
QByteArray TSitzung::post(const QString& seite, const std::vector<std::pair<QByteArray, QByteArray>>& felder)
{
    std::vector<THttpFormTeil> teile;
    for (const auto& [name, wert] : felder) {
        THttpFormTeil t;
        t.Name = name;
        t.Daten = wert;
        // the texts a user wrote travel as plain Latin-1 text parts
        if (name == "summary" || name == "description")
            t.ContentType = "plain/text; charset=iso-8859-1";
        teile.push_back(std::move(t));
    }
    const THttpClientAntwort a = fClient->PostForm(fBasis + seite, teile);
    if (a.Status >= 400)
        throw Exception(QStringLiteral("Mantis antwortet auf %1 mit %2.").arg(seite).arg(a.Status));
    return a.Body;
}

void TSitzung::Anmelden()
{
    const TSBenutzer* b = FibuInfo ? FibuInfo->SBenutzer() : nullptr;
    const QString anmeldename = b ? b->LAnmeldename().trimmed() : QString();
    QString passwort = Passwort();
    // The dialog appears only when nothing is stored. Confirming it with an empty field counts as
    // cancelling, so an empty password is never saved or sent from here.
    if (passwort.isEmpty()) {
        TfmMantisPasswortD d(anmeldename, Application().MainForm());
        if (d.ShowModal() != mrOk || d.edPasswort->text().isEmpty())
            throw Exception(QStringLiteral("Ohne Passwort ist keine Anmeldung bei Mantis möglich."));
        passwort = d.edPasswort->text();
        PasswortSpeichern(passwort);
    }
    post(QStringLiteral("login.php"), {{"username", StrToAnsi(anmeldename)}, {"password", StrToAnsi(passwort)}});
}

QString TSitzung::Eintragen(const QString& betreff, const QString& beschreibung, const QString& ktonr)
{
    // Creating comes first because the assignment needs the number, which is known only from the
    // link in this answer.
    const QByteArray antwort = post(QStringLiteral("bug_report.php"), {{"project_id", "16"},
                                                                       {"handler_id", "0"},
                                                                       {"category", "Allgemein"},
                                                                       {"reproducibility", "10"},
                                                                       {"severity", "15"},
                                                                       {"priority", "30"},
                                                                       {"view_state", "10"},
                                                                       {"summary", StrToAnsi(betreff)},
                                                                       {"description", StrToAnsi(beschreibung)},
                                                                       {"custom_field_1", StrToAnsi(ktonr)}});
    const QString nummer = NeueNummerAusAntwort(antwort);
    // Without a number there is nothing to assign, so the second request is not sent.
    if (nummer.isEmpty())
        throw EValidationViolation(QStringLiteral("Fehler?"));
    post(QStringLiteral("bug_assign.php"), {{"handler_id", "6"}, {"bug_id", nummer.toLatin1()}});
    return nummer;
}

TEintragStand TSitzung::Stand(const QString& nummer)
{
    // The page is fetched under the same address that SeitenLink gives the browser; the body is
    // parsed only when the status is below 400.
    const THttpClientAntwort a = fClient->Get(SeitenLink(nummer));
    if (a.Status >= 400)
        throw Exception(QStringLiteral("Mantis antwortet auf den Eintrag %1 mit %2.").arg(nummer).arg(a.Status));
    return StandAusSeite(a.Body);
}

void TSitzung::Schliessen(const QString& nummer, const QString& notiz)
{
    const QByteArray id = nummer.trimmed().toLatin1();
    // The order matters: the note goes in first, and since post raises on an error status, a
    // refused note leaves the resolve and close requests unsent.
    post(QStringLiteral("bugnote_add.php"), {{"bug_id", id}, {"bugnote_text", StrToAnsi(QStringLiteral("In EV erledigt.\r\n\r\nLetzter Eintrag:\r\n\r\n") + notiz)}});
    post(QStringLiteral("bug_resolve.php"), {{"bug_id", id}});
    post(QStringLiteral("bug_close.php"), {{"bug_id", id}});
}

} // namespace EvMantis
