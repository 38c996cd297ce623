/*
 * Edits the client's system settings, which live in several places: two settings records, the
 * program ini, the user's registry, the per-user mail choice and the global settings. The
 * constructor and seitenAufbauen build the pages, Load fills them, Validate checks the input and
 * moves it into the records, and Save stores it, so Validate has to come before Save. Stored
 * passwords and the API key are not put into the widgets; a placeholder stands for them, and only
 * text typed over it counts as new. Zeigen opens the dialog and, after OK, rereads the shared
 * settings objects.
 */
#include "app/masterdata/FSystemeinstellungD.h"
#include "app/services/archive/IGenericBelegArchivInfo.h"

#include "app/masterdata/FBenutzer.h"
#include "app/shell/FMainShared.h"

#include "datamodel/core/DGeheimnis.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "app/services/FHttpFileDownloadClient.h"
#include "app/services/archive/BelegarchivConfig.h"
#include "app/services/ZBISUtils.h"

#include "datamodel/services/DMandantEx.h"
#include "datamodel/services/FDMGlobalSettings.h"

#include "base/forms/UiServices.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSTypes.h"
#include "base/utils/Registry.h"
#include "base/utils/DivUtils.h"
#include "base/utils/IniFiles.h"
#include "base/values/Validators.h"

#include <QtCore/QRegularExpression>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include <cmath>
#include <limits>

namespace {

// The field of the API key holds at most what the settings row keeps.
constexpr int KeyLaenge = 50;
// Five years are 1826 days, as the monitoring has always counted them.
constexpr int AufbewahrungTageListe[] = {0, -1, 1, 2, 3, 7, 30, 100, 365, 730, 1826};
// The default section of iniJa; the two choices of the quick backup are kept under it.
const QString kZip = QStringLiteral("ZIP");

// The object name is more than a label: seitenAufbauen finds the pages tsSichern and tsSMTP again
// by it.
QWidget* seite(QTabWidget* seiten, const char* name, const QString& text)
{
    auto* w = new QWidget(seiten);
    w->setObjectName(QString::fromLatin1(name));
    seiten->addTab(w, text);
    return w;
}
// Hands the widget back with its own type, so creating, naming and assigning fit into one
// expression.
template <class W>
W* benannt(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}
const QString kDefault = QStringLiteral("Default");
// A missing entry reads as N and therefore as off. Both J and j count as on, any other text as
// off.
bool iniJa(const TIniFile& ini, const char* key, const QString& abschnitt = kZip)
{
    return ini.ReadString(abschnitt, QString::fromLatin1(key), QStringLiteral("N")).compare(QLatin1String("J"), Qt::CaseInsensitive) == 0;
}

// A stored secret shows as "***" (also one this installation cannot read), none as nothing.
void geheimZeigen(QLineEdit* e, const std::function<QString()>& lesen, bool* unlesbar = nullptr)
{
    QString wert;
    bool kaputt = false;
    try {
        wert = lesen();
    } catch (const EGeheimnisUnlesbar&) {
        // Unreadable is not the same as empty: the flag makes the placeholder appear, and as long
        // as nobody types over it the stored value is left alone.
        kaputt = true;
    }
    if (unlesbar)
        *unlesbar = kaputt;
    e->setText(wert.isEmpty() && !kaputt ? QString() : TfmSystemeinstellungD::GespeichertText());
    // geheimNeu goes by this mark, so it has to be clear once the field is filled.
    e->setModified(false);
}
// Something typed over the "***" is the new secret (empty: none).
bool geheimNeu(const QLineEdit* e) { return e->isModified() && e->text() != TfmSystemeinstellungD::GespeichertText(); }

// Compiled once on first use. It matches the characters 0 to 31, which includes tab and line
// breaks but not the blank.
const QRegularExpression& steuerzeichen()
{
    static const QRegularExpression re(QStringLiteral("[\\x00-\\x1f]"));
    return re;
}
// Looks only at newly typed secrets; an untouched placeholder passes. The edit goes along with the
// exception.
void ohneSteuerzeichen(QLineEdit* e, const QString& was)
{
    if (geheimNeu(e) && e->text().contains(steuerzeichen()))
        EValidationViolation::CreateAndRaise(QStringLiteral("%1 darf keine Steuerzeichen enthalten!").arg(was), 0, e);
}

// A port typed: empty is 0 (none), else 1 to 65535.
uint16_t portVon(QLineEdit* e, const QString& was)
{
    const QString text = e->text().trimmed();
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const uint port = text.toUInt(&ok);
    // "80a" and "-1" fail in the conversion, 0 and 70000 in the range test. What passes fits into
    // 16 bits, so the cast below loses nothing.
    if (!ok || port < 1 || port > 65535)
        EValidationViolation::CreateAndRaise(QStringLiteral("Der %1 muss eine Zahl von 1 bis 65535 sein.").arg(was), 0, e);
    return uint16_t(port);
}
// Counterpart of portVon: 0 shows as an empty field, and an empty field is read as 0 again.
QString portText(int port) { return port > 0 ? QString::number(port) : QString(); }

// Dates are typed as dd.mm.yyyy; empty is none.
const QString kDatumFormat = QStringLiteral("dd.MM.yyyy");
// Anything up to one day after NullDateTime counts as no date and shows as empty; datumVon turns
// empty back into NullDateTime.
QString datumText(TDateTime d) { return double(d) <= NullDateTime + 1 ? QString() : d.ToDate().toString(kDatumFormat); }
TDateTime datumVon(QLineEdit* e, const QString& was)
{
    const QString text = e->text().trimmed();
    if (text.isEmpty())
        return TDateTime(NullDateTime);
    const QDate d = QDate::fromString(text, kDatumFormat);
    // Impossible days are refused too: 31.02.2021 fits the pattern but is no valid QDate.
    if (!d.isValid())
        EValidationViolation::CreateAndRaise(QStringLiteral("\"%1\" ist kein Datum für %2 (TT.MM.JJJJ).").arg(text, was), 0, e);
    return TDateTime::FromDate(d);
}

// laenge limits setText as well as typing, so it has to cover the longest value that Load may put
// into the field.
QLineEdit* eingabe(QWidget* eltern, const char* name, int laenge, bool maskiert = false)
{
    auto* e = benannt(new QLineEdit(eltern), name);
    e->setMaxLength(laenge);
    if (maskiert)
        e->setEchoMode(QLineEdit::Password);
    return e;
}

} // namespace

// The two hooks to the workflow server's address are empty until they are assigned. Load opens the
// edit only when both are set, and Save calls them only for an open edit, so neither is called
// while empty.
std::function<QString()> TfmSystemeinstellungD::WorkflowServerLesen;
std::function<void(const QString&)> TfmSystemeinstellungD::WorkflowServerSetzen;

// The one path under the current user that loading, writing and isRestorePosSizeAllowed share; a
// change here moves all of them together.
const QString& TfmSystemeinstellungD::RegistryKey()
{
    static const QString key = QStringLiteral("\\Software\\Veltara\\Fibu\\");
    return key;
}

// Position 1 gives 112.5 and goes down to 112, position 3 gives 137.5 and goes up to 138. This
// depends on the default rounding mode, which nearbyint follows.
int TfmSystemeinstellungD::SkalierungProzent(int position)
{
    // position * 12.5 + 100, halves to the even neighbour: 88, 100, 112, 125, 138 ...
    return int(std::nearbyint(position * 12.5 + 100.0));
}

int TfmSystemeinstellungD::SkalierungPosition(int prozent)
{
    if (prozent == 0)
        return 0;
    return std::clamp(int(std::lround((prozent - 100) / 12.5)), -1, 8);
}

// Allowed unless forbidden: a missing key or value counts as yes, and only a stored false switches
// it off.
bool isRestorePosSizeAllowed()
{
    TRegistry reg(TRegRoot::CurrentUser);
    if (!reg.OpenKeyReadOnly(TfmSystemeinstellungD::RegistryKey()) || !reg.ValueExists(QStringLiteral("AllowMainFormRestorePosSize")))
        return true;
    return reg.ReadBool(QStringLiteral("AllowMainFormRestorePosSize"));
}

// Builds the pages HTTP, Sichern, SMTP/E-Mail and DB Überwachung. seitenAufbauen then places the
// others around them and extends two of these, so it needs them and their form layouts to exist
// already.
TfmSystemeinstellungD::TfmSystemeinstellungD(QWidget* owner) : TFormCustomDetail(owner)
{
    setObjectName(QStringLiteral("fmSystemeinstellungD"));
    setWindowTitle(QStringLiteral("Systemeinstellungen"));
    dsDataSource->SetDictionary(dbMandant);
    // The data source holds the second settings record. The first one is not bound to it;
    // einst1Laden, einst1Pruefen and Save handle it through fEinst1.
    dsDataSource->SetRecClass(TMandantDivEinst2Rec::StaticClass());
    auto* vl = new QVBoxLayout(pnClient);
    pcSeiten = new QTabWidget(pnClient);
    pcSeiten->setObjectName(QStringLiteral("pcSeiten"));
    vl->addWidget(pcSeiten);

    auto* http = new QWidget(pcSeiten);
    http->setObjectName(QStringLiteral("tsHTTP"));
    pcSeiten->addTab(http, QStringLiteral("HTTP"));
    auto* fl = new QFormLayout(http);
    edFirmenbuchAPIKey = new QLineEdit(http);
    edFirmenbuchAPIKey->setObjectName(QStringLiteral("edFirmenbuchAPIKey"));
    edFirmenbuchAPIKey->setEchoMode(QLineEdit::Password);
    edFirmenbuchAPIKey->setMaxLength(KeyLaenge);
    lbFirmenbuchAPIKey = new QLabel(QStringLiteral("Firmenbuch &API-Key:"), http);
    lbFirmenbuchAPIKey->setObjectName(QStringLiteral("lbFirmenbuchAPIKey"));
    lbFirmenbuchAPIKey->setBuddy(edFirmenbuchAPIKey);
    fl->addRow(lbFirmenbuchAPIKey, edFirmenbuchAPIKey);
    // textEdited reports typing only, so filling the field in Load does not count as a change.
    connect(edFirmenbuchAPIKey, &QLineEdit::textEdited, this, [this] { SetDirtyData(true); });

    auto* sichern = seite(pcSeiten, "tsSichern", QStringLiteral("Sichern"));
    auto* sl = new QFormLayout(sichern);
    cbReplikation = benannt(new QComboBox(sichern), "cbReplikation");
    // The position is the stored value: Validate casts the index to TReplikationsStufe, so the
    // entries have to keep the order of that enumeration.
    cbReplikation->addItems({QStringLiteral("Keine"), QStringLiteral("Stammdaten"), QStringLiteral("Mandant"),
                             QStringLiteral("Hotbackup"), QStringLiteral("Komplett")});
    sl->addRow(QStringLiteral("Replikation:"), cbReplikation);
    cbSchnellsichern = benannt(new QCheckBox(QStringLiteral("Schnellsichern mit Passwortabfrage"), sichern), "cbSchnellsichern");
    cbMandantPasswort = benannt(new QCheckBox(QStringLiteral("automatisch mit PDF-Passwort verschlüsseln"), sichern), "cbMandantPasswort");
    sl->addRow(cbSchnellsichern);
    sl->addRow(cbMandantPasswort);

    auto* smtp = seite(pcSeiten, "tsSMTP", QStringLiteral("SMTP/E-Mail"));
    auto* ml = new QFormLayout(smtp);
    edSMTPHost = benannt(new QLineEdit(smtp), "edSMTPHost");
    edSMTPHost->setMaxLength(100);
    edSMTPUsername = benannt(new QLineEdit(smtp), "edSMTPUsername");
    edSMTPUsername->setMaxLength(80);
    edSMTPPassword = benannt(new QLineEdit(smtp), "edSMTPPassword");
    edSMTPPassword->setEchoMode(QLineEdit::Password);
    edSMTPPassword->setMaxLength(60);
    ml->addRow(QStringLiteral("SMTP Host:"), edSMTPHost);
    ml->addRow(QStringLiteral("SMTP Username:"), edSMTPUsername);
    ml->addRow(QStringLiteral("SMTP Password:"), edSMTPPassword);
    edSMTPPort = benannt(new QLineEdit(smtp), "edSMTPPort");
    edSMTPPort->setMaxLength(5);
    lbSMTPPortStandard = benannt(new QLabel(smtp), "lbSMTPPortStandard");
    auto* portZeile = new QHBoxLayout;
    portZeile->addWidget(edSMTPPort);
    portZeile->addWidget(lbSMTPPortStandard);
    ml->addRow(QStringLiteral("SMTP Port:"), portZeile);
    cbSMTPSASL = benannt(new QCheckBox(QStringLiteral("SASL: Plain, Login, Digest, CRAM (MD5/SH1), NTLM"), smtp), "cbSMTPSASL");
    ml->addRow(cbSMTPSASL);
    auto* gruppe = new QButtonGroup(smtp);
    auto* sslZeile = new QHBoxLayout;
    // Names, texts, button IDs and the encryption table in Validate share one order. The ID is
    // also the number stored, so inserting a button in the middle would change the meaning of
    // stored settings.
    const char* const sslNamen[] = {"rbUnverschluesselt", "rbSTARTTLS", "rbTLS", "rbSSL"};
    const QString sslTexte[] = {QStringLiteral("Unverschlüsselt"), QStringLiteral("STARTTLS"), QStringLiteral("TLS"), QStringLiteral("SSL")};
    for (int i = 0; i < 4; ++i) {
        rbSMTPSSL[i] = benannt(new QRadioButton(sslTexte[i], smtp), sslNamen[i]);
        gruppe->addButton(rbSMTPSSL[i], i);
        sslZeile->addWidget(rbSMTPSSL[i]);
    }
    ml->addRow(sslZeile);
    // idClicked comes from the user's click only; Load therefore calls smtpSSLGewaehlt itself
    // after choosing a button.
    connect(gruppe, &QButtonGroup::idClicked, this, [this](int id) {
        smtpSSLGewaehlt(id);
        SetDirtyData(true);
    });
    cbPDFinZIP = benannt(new QCheckBox(QStringLiteral("Verschlüsseltes ZIP anstelle von verschlüsseltem PDF"), smtp), "cbPDFinZIP");
    ml->addRow(cbPDFinZIP);
    cbMAPIJCL = benannt(new QCheckBox(QStringLiteral("MAPI alternativer Aufruf (JCL)"), smtp), "cbMAPIJCL");
    cbMAPIJCLAlle = benannt(new QCheckBox(QStringLiteral("MAPI alternativer Aufruf (JCL) auf allen Rechner"), smtp), "cbMAPIJCLAlle");
    ml->addRow(cbMAPIJCL);
    ml->addRow(cbMAPIJCLAlle);
    auto* mailZeile = new QHBoxLayout;
    // A group of its own is needed because radio buttons with the same parent otherwise exclude
    // each other, and the encryption buttons sit on this page too.
    auto* mailGruppe = new QButtonGroup(smtp);
    rbMailOutlook = benannt(new QRadioButton(QStringLiteral("direkt mit Outlook"), smtp), "rbMailOutlook");
    rbMailMAPI = benannt(new QRadioButton(QStringLiteral("über MAPI"), smtp), "rbMailMAPI");
    for (QRadioButton* r : {rbMailOutlook, rbMailMAPI}) {
        mailGruppe->addButton(r);
        mailZeile->addWidget(r);
    }
    connect(mailGruppe, &QButtonGroup::buttonClicked, this, [this] { SetDirtyData(true); });
    ml->addRow(QStringLiteral("E-Mail"), mailZeile);

    auto* db = seite(pcSeiten, "tsDBUeberwachung", QStringLiteral("DB Überwachung"));
    auto* dl = new QFormLayout(db);
    // Builds one retention row: an editable combo for a choice or a number of days, and a label
    // for the unit. cb and tage refer to the members and are assigned here; the inner slot copies
    // the pointers after that, as the parameters are gone when it runs.
    const auto aufbewahrung = [this, db, dl](QComboBox*& cb, QLabel*& tage, const char* name, const char* tageName, const QString& text) {
        cb = benannt(new QComboBox(db), name);
        cb->setEditable(true);
        // Typed numbers must not become entries, because the position in the list is the index
        // into AufbewahrungTageListe.
        cb->setInsertPolicy(QComboBox::NoInsert);
        cb->addItems(AufbewahrungTexte());
        tage = benannt(new QLabel(QStringLiteral("Tag(e)"), db), tageName);
        auto* zeile = new QHBoxLayout;
        zeile->addWidget(cb);
        zeile->addWidget(tage);
        dl->addRow(text, zeile);
        // The unit only stands beside a number that is no choice.
        connect(cb, &QComboBox::editTextChanged, this, [this, cb, tage](const QString& t) {
            const int i = AufbewahrungTexte().indexOf(t);
            // Typing the full text of a choice selects it: "1 Jahr" moves the combo to entry 8.
            // The comparison avoids selecting an entry that is already current.
            if (i >= 0 && cb->currentIndex() != i)
                cb->setCurrentIndex(i);
            tage->setVisible(i < 0);
            SetDirtyData(true);
        });
    };
    aufbewahrung(cbDBUeberwachung, lbDBUeberwachungTage, "cbDBUeberwachung", "lbDBUeberwachungTage",
                 QStringLiteral("DB Überwachung aufbewahren für:"));
    aufbewahrung(cbStammdatenUeberwachung, lbStammdatenUeberwachungTage, "cbStammdatenUeberwachung", "lbStammdatenUeberwachungTage",
                 QStringLiteral("DB Überwach. der Stammdaten aufbewahren für:"));
    cbTransaktionen = benannt(new QCheckBox(QStringLiteral("Transaktionen aufzeichnen"), db), "cbTransaktionen");
    dl->addRow(cbTransaktionen);

    // toggled also fires when Load sets the boxes, which is one reason why Load ends by resetting
    // the dirty flag.
    for (QCheckBox* c : {cbSchnellsichern, cbMandantPasswort, cbSMTPSASL, cbPDFinZIP, cbTransaktionen})
        connect(c, &QCheckBox::toggled, this, [this] { SetDirtyData(true); });
    for (QLineEdit* e : {edSMTPHost, edSMTPUsername, edSMTPPassword, edSMTPPort})
        connect(e, &QLineEdit::textEdited, this, [this] { SetDirtyData(true); });
    connect(cbReplikation, &QComboBox::activated, this, [this] { SetDirtyData(true); });
    seitenAufbauen();
    SetActiveControl(edFirmenbuchAPIKey);
}

// Adds the pages the constructor left out and extends HTTP and Sichern. Places are worked out from
// the pages already there, so the blocks depend on their order: Anzeige goes to 0 and FTP to 1,
// which moves HTTP to 2 and lets Archivierung follow at 3.
void TfmSystemeinstellungD::seitenAufbauen()
{
    const auto geaendert = [this] { SetDirtyData(true); };
    const auto neueSeite = [this](int platz, const char* name, const QString& text) {
        auto* w = new QWidget(pcSeiten);
        w->setObjectName(QString::fromLatin1(name));
        pcSeiten->insertTab(platz, w, text);
        return w;
    };
    // Creates one radio button per text and stores it in knoepfe, which must have room for all of
    // them. The position in the list becomes the button's ID; the loops in Validate store that
    // same number.
    const auto gruppe = [this](QWidget* eltern, QRadioButton** knoepfe, const QStringList& texte, const char* praefix,
                               QBoxLayout* zeile) {
        auto* g = new QButtonGroup(eltern);
        for (int i = 0; i < texte.size(); ++i) {
            // The names run rbSchrift0, rbSchrift1 and so on. The temporary byte array lives until
            // the end of the whole expression, so the pointer stays valid during the call.
            knoepfe[i] = benannt(new QRadioButton(texte[i], eltern), (QByteArray(praefix) + QByteArray::number(i)).constData());
            g->addButton(knoepfe[i], i);
            zeile->addWidget(knoepfe[i]);
        }
        connect(g, &QButtonGroup::idClicked, this, [this] { SetDirtyData(true); });
        return g;
    };

    // "Anzeige"
    auto* anzeige = neueSeite(0, "tsAnzeige", QStringLiteral("Anzeige"));
    auto* al = new QFormLayout(anzeige);
    auto* dvZeile = new QHBoxLayout;
    auto* dv = gruppe(anzeige, rbDruckvorschau, {QStringLiteral("Maximiert"), QStringLiteral("Ganze Seite"), QStringLiteral("Benutzerdefiniert")},
                      "rbDruckvorschau", dvZeile);
    al->addRow(QStringLiteral("Druckvorschau"), dvZeile);
    // A second slot on the same group: the one from gruppe marks the change, this one opens or
    // closes the width edits.
    connect(dv, &QButtonGroup::idClicked, this, [this] { dvRegeln(); });
    // Four characters are enough for the upper limit of 9999 that Validate enforces.
    edDVBreite = eingabe(anzeige, "edDVBreite", 4);
    edDVBreiteLS = eingabe(anzeige, "edDVBreiteLS", 4);
    al->addRow(QStringLiteral("Benutzerdefinierte Breite:"), edDVBreite);
    al->addRow(QStringLiteral("für Querformat:"), edDVBreiteLS);
    cbRechtschreibpruefung = benannt(new QCheckBox(QStringLiteral("Rechtschreibprüfung"), anzeige), "cbRechtschreibpruefung");
    cbRechtschreibpruefungAuto = benannt(new QCheckBox(QStringLiteral("Rechtschreibprüfung automatisch"), anzeige), "cbRechtschreibpruefungAuto");
    al->addRow(cbRechtschreibpruefung);
    al->addRow(cbRechtschreibpruefungAuto);
    // The automatic check is available only together with the check itself. toggled stays silent
    // when the state does not change, so Load sets the enabled state once more on its own.
    connect(cbRechtschreibpruefung, &QCheckBox::toggled, cbRechtschreibpruefungAuto, &QWidget::setEnabled);
    tbSkalieren = benannt(new QSlider(Qt::Horizontal, anzeige), "tbSkalieren");
    // The same limits as the clamp in SkalierungPosition; they stand for 88 % to 200 %.
    tbSkalieren->setRange(-1, 8);
    tbSkalieren->setPageStep(1);
    lbSkalieren = benannt(new QLabel(anzeige), "lbSkalieren");
    auto* skZeile = new QHBoxLayout;
    skZeile->addWidget(tbSkalieren);
    skZeile->addWidget(lbSkalieren);
    al->addRow(QStringLiteral("Skalieren:"), skZeile);
    connect(tbSkalieren, &QSlider::valueChanged, this, [this](int pos) {
        lbSkalieren->setText(QStringLiteral("%1 %").arg(SkalierungProzent(pos)));
        SetDirtyData(true);
    });
    auto* schriftZeile = new QHBoxLayout;
    gruppe(anzeige, rbSchrift, {QStringLiteral("MS Sans Serif"), QStringLiteral("Tahoma"), QStringLiteral("Segoe UI")}, "rbSchrift", schriftZeile);
    al->addRow(QStringLiteral("Schriftart"), schriftZeile);
    cbLokalesDatum = benannt(new QCheckBox(QStringLiteral("Lokales Datumsformat"), anzeige), "cbLokalesDatum");
    cbPosSize = benannt(new QCheckBox(QStringLiteral("Größe und Position des Hauptfensters speichern"), anzeige), "cbPosSize");
    cb2DOptik = benannt(new QCheckBox(QStringLiteral("2D Optik"), anzeige), "cb2DOptik");
    // Hidden and in no layout, yet still loaded and written, so the value Use2DControls in the
    // registry survives a save.
    cb2DOptik->hide();
    al->addRow(cbLokalesDatum);
    al->addRow(cbPosSize);

    // "FTP"
    auto* ftp = neueSeite(1, "tsFTP", QStringLiteral("FTP"));
    auto* fl = new QFormLayout(ftp);
    edFTPServer = eingabe(ftp, "edFTPServer", 50);
    edFTPPort = eingabe(ftp, "edFTPPort", 5);
    edFTPUsername = eingabe(ftp, "edFTPUsername", 20);
    edFTPPassword = eingabe(ftp, "edFTPPassword", 20, true);
    fl->addRow(QStringLiteral("Server:"), edFTPServer);
    fl->addRow(QStringLiteral("Port:"), edFTPPort);
    fl->addRow(QStringLiteral("Benutzername:"), edFTPUsername);
    fl->addRow(QStringLiteral("Passwort:"), edFTPPassword);
    cbFTPPassiv = benannt(new QCheckBox(QStringLiteral("Passiv"), ftp), "cbFTPPassiv");
    fl->addRow(cbFTPPassiv);
    auto* typZeile = new QHBoxLayout;
    // The button's ID is the number stored as the proxy type, from 0 for "Ohne" to 5 for
    // "User+Site".
    gruppe(ftp, rbFTPProxyTyp,
           {QStringLiteral("Ohne"), QStringLiteral("Host"), QStringLiteral("Host+User"), QStringLiteral("Open"), QStringLiteral("Site"),
            QStringLiteral("User+Site")},
           "rbFTPProxyTyp", typZeile);
    fl->addRow(QStringLiteral("Proxy Typ:"), typZeile);
    edFTPProxyServer = eingabe(ftp, "edFTPProxyServer", 50);
    edFTPProxyPort = eingabe(ftp, "edFTPProxyPort", 5);
    edFTPProxyUsername = eingabe(ftp, "edFTPProxyUsername", 20);
    edFTPProxyPassword = eingabe(ftp, "edFTPProxyPassword", 20, true);
    fl->addRow(QStringLiteral("Proxy Server:"), edFTPProxyServer);
    fl->addRow(QStringLiteral("Proxy Port:"), edFTPProxyPort);
    fl->addRow(QStringLiteral("Proxy Benutzername:"), edFTPProxyUsername);
    fl->addRow(QStringLiteral("Proxy Passwort:"), edFTPProxyPassword);

    // "HTTP": the proxy and the update checks before the company-register key
    QWidget* http = edFirmenbuchAPIKey->parentWidget();
    // The cast rests on the QFormLayout that the constructor gave this page.
    auto* hl = static_cast<QFormLayout*>(http->layout());
    auto* hg = new QButtonGroup(http);
    rbHTTPSystem = benannt(new QRadioButton(QStringLiteral("Systemeinstellungen"), http), "rbHTTPSystem");
    rbHTTPBenutzer = benannt(new QRadioButton(QStringLiteral("Benutzerdefinierte Einstellungen"), http), "rbHTTPBenutzer");
    hg->addButton(rbHTTPSystem, 0);
    hg->addButton(rbHTTPBenutzer, 1);
    connect(hg, &QButtonGroup::idClicked, this, [this] {
        httpProxyRegeln();
        SetDirtyData(true);
    });
    // Counts up so that the seven proxy rows land in order above the API key, whose row moves from
    // 0 to 7.
    int zeile = 0;
    hl->insertRow(zeile++, rbHTTPSystem);
    edSystemProxy = benannt(new QLineEdit(http), "edSystemProxy");
    // Shows the proxy that SystemHttpProxy reports; it is information only and is not stored.
    edSystemProxy->setReadOnly(true);
    hl->insertRow(zeile++, QStringLiteral("System-Proxy:"), edSystemProxy);
    hl->insertRow(zeile++, rbHTTPBenutzer);
    // The record keeps 30 characters of server and user.
    edHTTPProxyServer = eingabe(http, "edHTTPProxyServer", 30);
    edHTTPProxyPort = eingabe(http, "edHTTPProxyPort", 5);
    edHTTPProxyUser = eingabe(http, "edHTTPProxyUser", 30);
    edHTTPProxyPassword = eingabe(http, "edHTTPProxyPassword", 30, true);
    hl->insertRow(zeile++, QStringLiteral("Proxy-Server:"), edHTTPProxyServer);
    hl->insertRow(zeile++, QStringLiteral("Port:"), edHTTPProxyPort);
    hl->insertRow(zeile++, QStringLiteral("Benutzername:"), edHTTPProxyUser);
    hl->insertRow(zeile++, QStringLiteral("Passwort:"), edHTTPProxyPassword);
    cbKeinUpdate = benannt(new QCheckBox(QStringLiteral("kein Prüfen der Verfügbarkeit eines Online-Updates "), http), "cbKeinUpdate");
    cbKeinUpdateAlle = benannt(new QCheckBox(QStringLiteral("kein Prüfen der Verfügbarkeit eines Online-Updates  (alle Benutzer)"), http),
                               "cbKeinUpdateAlle");
    hl->addRow(cbKeinUpdate);
    hl->addRow(cbKeinUpdateAlle);

    // "Archivierung" after "HTTP"
    auto* archiv = neueSeite(pcSeiten->indexOf(http) + 1, "tsArchivierung", QStringLiteral("Archivierung"));
    auto* arl = new QFormLayout(archiv);
    cbArchiv = benannt(new QCheckBox(QStringLiteral("Archivierung aktivieren"), archiv), "cbArchiv");
    cbArchivLite = benannt(new QCheckBox(QStringLiteral("Archivierung light aktivieren"), archiv), "cbArchivLite");
    arl->addRow(cbArchiv);
    arl->addRow(cbArchivLite);
    auto* nbZeile = new QHBoxLayout;
    // This choice belongs to archiving light: archivRegeln closes the buttons and returns to the
    // first one when light is off.
    gruppe(archiv, rbNeuerBeleg, {QStringLiteral("keine Aktion"), QStringLiteral("Anzeigen"), QStringLiteral("Drucken")}, "rbNeuerBeleg", nbZeile);
    arl->addRow(QStringLiteral("Neuen Beleg:"), nbZeile);
    cbArchivLog = benannt(new QCheckBox(QStringLiteral("Protokollierung aktivieren"), archiv), "cbArchivLog");
    cbArchivBankEinzel = benannt(new QCheckBox(QStringLiteral("Bankautomatik mit separatem Beleg pro Zeile"), archiv), "cbArchivBankEinzel");
    arl->addRow(cbArchivLog);
    arl->addRow(cbArchivBankEinzel);
    edArchivHost = eingabe(archiv, "edArchivHost", 100);
    edArchivArchiv = eingabe(archiv, "edArchivArchiv", 30);
    edArchivURL = eingabe(archiv, "edArchivURL", 30);
    // Beside host and archive what the archive's own configuration holds: in effect (green)
    // while the own field is empty.
    const auto mitPlugin = [archiv](QLineEdit* feld, QLabel*& plugin, const char* name) {
        plugin = benannt(new QLabel(archiv), name);
        auto* z = new QHBoxLayout;
        z->addWidget(feld);
        z->addWidget(plugin);
        return z;
    };
    arl->addRow(QStringLiteral("Host: "), mitPlugin(edArchivHost, lbPluginHost, "lbPluginHost"));
    arl->addRow(QStringLiteral("Archiv: "), mitPlugin(edArchivArchiv, lbPluginArchiv, "lbPluginArchiv"));
    arl->addRow(QStringLiteral("Beleganzeige:"), edArchivURL);
    auto* tZeile = new QHBoxLayout;
    gruppe(archiv, rbArchivTyp, {QStringLiteral("Veltara"), QStringLiteral("D3")}, "rbArchivTyp", tZeile);
    arl->addRow(QStringLiteral("Typ:"), tZeile);
    edArchivKuerzel = eingabe(archiv, "edArchivKuerzel", 5);
    arl->addRow(QStringLiteral("Kürzel:"), edArchivKuerzel);
    edVerknuepfteBelege = eingabe(archiv, "edVerknuepfteBelege", 30);
    arl->addRow(QStringLiteral("Verknüpfte Belege:"), edVerknuepfteBelege);
    lbZahlungsfreigabe = benannt(new QLabel(QStringLiteral("Zahlungsfreigabe Aktiv"), archiv), "lbZahlungsfreigabe");
    arl->addRow(lbZahlungsfreigabe);
    // clicked rather than toggled: archivRegeln changes boxes itself, and setChecked does not emit
    // clicked, so the rules do not start themselves again.
    connect(cbArchiv, &QCheckBox::clicked, this, [this] { archivRegeln(); });
    connect(cbArchivLite, &QCheckBox::clicked, this, [this] {
        if (!cbArchivLite->isChecked())
            rbNeuerBeleg[0]->setChecked(true);
        archivRegeln();
    });
    connect(cbArchivLog, &QCheckBox::clicked, this, [this] { archivRegeln(); });
    // Unlike textEdited, textChanged also fires when the fields are filled by code, so the colours
    // follow in that case too.
    for (QLineEdit* e : {edArchivHost, edArchivArchiv, edArchivURL, edVerknuepfteBelege})
        connect(e, &QLineEdit::textChanged, this, [this] { pluginFaerben(); });

    // "Sichern": the folder first
    auto* sichern = findChild<QWidget*>(QStringLiteral("tsSichern"));
    // The page comes from the object name given in the constructor and has a QFormLayout there.
    // Renaming it there would make this lookup return null.
    auto* sl = static_cast<QFormLayout*>(sichern->layout());
    edSicherungsPfad = eingabe(sichern, "edSicherungsPfad", 100);
    btSicherungsPfad = benannt(new QPushButton(QStringLiteral("..."), sichern), "btSicherungsPfad");
    auto* spZeile = new QHBoxLayout;
    spZeile->addWidget(edSicherungsPfad);
    spZeile->addWidget(btSicherungsPfad);
    sl->insertRow(0, QStringLiteral("Sichern nach:"), spZeile);
    // Lets the user pick the folder for a path edit, starting from the text already in it. A
    // cancelled dialog leaves the field and the dirty flag as they were.
    const auto ordnerWaehlen = [this](QLineEdit* feld, const QString& titel) {
        TFileDialogRequest r;
        r.directory = true;
        r.allowNewFolder = true;
        r.title = titel;
        r.initialDir = feld->text();
        if (!UiServices().FileDialog(r))
            return;
        feld->setText(QDir::toNativeSeparators(r.fileName));
        // setText clears the modified mark and emits no textEdited, so both signs of a change are
        // set by hand.
        feld->setModified(true);
        SetDirtyData(true);
    };
    // The slot outlives this method, so it takes a copy of the local ordnerWaehlen.
    connect(btSicherungsPfad, &QPushButton::clicked, this, [=, this] { ordnerWaehlen(edSicherungsPfad, QStringLiteral("Sicherungspfad")); });

    // "ZBIS", "Workflow", "Import/Buchen" after "SMTP/E-Mail"
    int platz = pcSeiten->indexOf(findChild<QWidget*>(QStringLiteral("tsSMTP"))) + 1;
    // With Archivierung in place SMTP/E-Mail stands at 5, so the three new pages go to 6, 7 and 8
    // and DB Überwachung moves on to 9.
    auto* zbis = neueSeite(platz++, "tsZBIS", QStringLiteral("ZBIS"));
    edZBISHost = eingabe(zbis, "edZBISHost", 250);
    (new QFormLayout(zbis))->addRow(QStringLiteral("Host: "), edZBISHost);
    auto* wf = neueSeite(platz++, "tsWorkflow", QStringLiteral("Workflow"));
    auto* wl = new QFormLayout(wf);
    edWorkflowHost = eingabe(wf, "edWorkflowHost", 250);
    wl->addRow(QStringLiteral("Host: "), edWorkflowHost);
    cbWorkflowStammdaten = benannt(new QCheckBox(QStringLiteral("Verwaltung der Stammdatenbelege durch Workflow"), wf), "cbWorkflowStammdaten");
    wl->addRow(cbWorkflowStammdaten);

    auto* imp = neueSeite(platz++, "tsImportBuchen", QStringLiteral("Import/Buchen"));
    auto* il = new QFormLayout(imp);
    const auto box = [imp](const char* name, const QString& text) { return benannt(new QCheckBox(text, imp), name); };
    il->addRow(new QLabel(QStringLiteral("Einstellungen für Import:"), imp));
    cbImportOhneBetrag = box("cbImportOhneBetrag", QStringLiteral("Belege mit Betrag 0,00 importieren "));
    cbOhneUIDPrivat = box("cbOhneUIDPrivat", QStringLiteral("Belege für Kunden aus EU ohne UIDNR (Privat)"));
    cbSkontoLieferart = box("cbSkontoLieferart", QStringLiteral("Falsche Lieferarten bei Skontobuchungen reparieren"));
    cbMwstBerechnen = box("cbMwstBerechnen", QStringLiteral("MwSt-Betrag berechnen, falls MwSt-Prozent LEER"));
    cbSollHabenSplit = box("cbSollHabenSplit", QStringLiteral("Soll/Haben korrigieren im Split bei CSV Import"));
    // Kept in the first settings record, as are the two dates and cbZVMwstPlus10 on this page; the
    // other boxes here go to the second record.
    cbIgnoriereEURO = box("cbIgnoriereEURO", QStringLiteral("Inlandsbetrag bei Fremdwährungsbuchungen ignorieren (Kurs laut FIBU)"));
    for (QCheckBox* c : {cbImportOhneBetrag, cbOhneUIDPrivat, cbSkontoLieferart, cbMwstBerechnen, cbSollHabenSplit, cbIgnoriereEURO})
        il->addRow(c);
    il->addRow(new QLabel(QStringLiteral("Einstellungen für Import und Buchungserfassung:"), imp));
    cbLieferartFixiert = box("cbLieferartFixiert", QStringLiteral("Lieferarten in Sachkonten fixieren"));
    il->addRow(cbLieferartFixiert);
    // Ten characters hold exactly one date of the form dd.mm.yyyy.
    edBrexit = eingabe(imp, "edBrexit", 10);
    edEUOSS = eingabe(imp, "edEUOSS", 10);
    il->addRow(QStringLiteral("Brexit:"), edBrexit);
    il->addRow(QStringLiteral("EU-OSS:"), edEUOSS);
    cbZVMwstPlus10 = box("cbZVMwstPlus10", QStringLiteral("Zahlungsverkehr MwSt von/auf Bankverbindung Code +10"));
    il->addRow(cbZVMwstPlus10);
    il->addRow(new QLabel(QStringLiteral("Aufwand/Erlös bei Zahlung (Einnahmen-/Ausgabenrechnung): mit Ust buchen"), imp));
    cbEABuchungstext = box("cbEABuchungstext", QStringLiteral("Buchungstext von Rechnung übernehmen"));
    il->addRow(cbEABuchungstext);
    edArchivLitePfad = eingabe(imp, "edArchivLitePfad", 100);
    btArchivLitePfad = benannt(new QPushButton(QStringLiteral("..."), imp), "btArchivLitePfad");
    // The label is kept as a member because archivRegeln hides it along with its edit and button.
    lbArchivLitePfad = benannt(new QLabel(QStringLiteral("Archiv light PDF:"), imp), "lbArchivLitePfad");
    auto* apZeile = new QHBoxLayout;
    apZeile->addWidget(edArchivLitePfad);
    apZeile->addWidget(btArchivLitePfad);
    il->addRow(lbArchivLitePfad, apZeile);
    connect(btArchivLitePfad, &QPushButton::clicked, this, [=, this] { ordnerWaehlen(edArchivLitePfad, QStringLiteral("PDF Pfad")); });

    // "TAPI": dialling goes to the desktop's tel: handler; the prefix goes before every number.
    auto* tapi = neueSeite(pcSeiten->count(), "tsTAPI", QStringLiteral("TAPI"));
    auto* tl = new QFormLayout(tapi);
    edWaehlPraefix = eingabe(tapi, "edWaehlPraefix", 5);
    tl->addRow(QStringLiteral("Wählpräfix:"), edWaehlPraefix);
    // Kept in the user's registry, while the prefix above belongs to the client's record.
    cbTelProtokoll = benannt(new QCheckBox(QStringLiteral("tel:// Protokoll für ausgehende Anrufe"), tapi), "cbTelProtokoll");
    tl->addRow(cbTelProtokoll);

    // Has to come after all pages are built, since it connects what exists at this moment. Boxes
    // from the constructor get a second connection, which merely sets the same flag again.
    for (QCheckBox* c : findChildren<QCheckBox*>())
        connect(c, &QCheckBox::toggled, this, geaendert);
    // The search goes through all levels and also finds the line edits inside the two editable
    // retention combos.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        connect(e, &QLineEdit::textEdited, this, geaendert);
}

// A field that holds only blanks counts as empty because of the trim, so the archive's own value
// is then marked as in effect.
void TfmSystemeinstellungD::pluginFaerben()
{
    for (const auto& [feld, plugin] : {std::pair {edArchivHost, lbPluginHost}, std::pair {edArchivArchiv, lbPluginArchiv}})
        plugin->setStyleSheet(feld->text().trimmed().isEmpty() ? QStringLiteral("color: green") : QStringLiteral("color: black"));
}

// Button 2 is the user-defined width. Validate checks and stores the two widths in this case only,
// which matches the edits being open.
void TfmSystemeinstellungD::dvRegeln()
{
    const bool eigen = rbDruckvorschau[2]->isChecked();
    edDVBreite->setEnabled(eigen);
    edDVBreiteLS->setEnabled(eigen);
}

// Closed fields keep their text, and einst1Pruefen stores them whichever button is chosen, so a
// later switch to own settings finds them again.
void TfmSystemeinstellungD::httpProxyRegeln()
{
    const bool eigen = rbHTTPBenutzer->isChecked();
    for (QLineEdit* e : {edHTTPProxyServer, edHTTPProxyPort, edHTTPProxyUser, edHTTPProxyPassword})
        e->setEnabled(eigen);
}

// Full archiving and archiving light exclude each other; the new-document action and the bank
// option belong to archiving light.
void TfmSystemeinstellungD::archivRegeln()
{
    // Full archiving wins: light is unticked before its state is read below, so the remaining
    // rules see the settled state.
    if (cbArchiv->isChecked())
        cbArchivLite->setChecked(false);
    cbArchivLite->setEnabled(!cbArchiv->isChecked());
    const bool lite = cbArchivLite->isChecked();
    for (QRadioButton* r : rbNeuerBeleg)
        r->setEnabled(lite);
    // Resets the dependent choices, so that no option of archiving light is stored while light is
    // off.
    if (!lite) {
        rbNeuerBeleg[0]->setChecked(true);
        cbArchivBankEinzel->setChecked(false);
    }
    cbArchivBankEinzel->setVisible(lite);
    // A path that is already entered stays visible without archiving light, so it can still be
    // seen and cleared.
    const bool pfad = lite || !edArchivLitePfad->text().trimmed().isEmpty();
    lbArchivLitePfad->setVisible(pfad);
    edArchivLitePfad->setVisible(pfad);
    btArchivLitePfad->setVisible(pfad);
}

// Runs parallel to AufbewahrungTageListe: entry 5, "1 Woche", belongs to 7 days. Both have eleven
// entries, and a new choice has to go into both at the same place.
const QStringList& TfmSystemeinstellungD::AufbewahrungTexte()
{
    static const QStringList texte {QStringLiteral("keine"),   QStringLiteral("immer"),    QStringLiteral("1 Tag"),
                                    QStringLiteral("2 Tage"),  QStringLiteral("3 Tage"),   QStringLiteral("1 Woche"),
                                    QStringLiteral("30 Tage"), QStringLiteral("100 Tage"), QStringLiteral("1 Jahr"),
                                    QStringLiteral("2 Jahre"), QStringLiteral("5 Jahre")};
    return texte;
}

// An index outside the list gives 0 days, the value of "keine"; that includes the -1 of a combo
// without a selection.
int TfmSystemeinstellungD::AufbewahrungTage(int index)
{
    return index >= 0 && index < int(std::size(AufbewahrungTageListe)) ? AufbewahrungTageListe[index] : 0;
}

// IDs 2 and 3 are TLS and SSL. Only the hint beside the field changes; a port already typed stays.
void TfmSystemeinstellungD::smtpSSLGewaehlt(int index)
{
    lbSMTPPortStandard->setText(index >= 2 ? QStringLiteral("Standard: 465") : QStringLiteral("Standard: 25"));
}

// 7 is found at position 5 and shows as "1 Woche". 45 is no choice, so it goes into the edit as
// the plain number, and the change of text brings up the unit label.
void TfmSystemeinstellungD::tageZeigen(QComboBox* cb, int tage)
{
    const auto* ende = std::end(AufbewahrungTageListe);
    const auto* it = std::find(std::begin(AufbewahrungTageListe), ende, tage);
    if (it != ende)
        cb->setCurrentIndex(int(it - std::begin(AufbewahrungTageListe)));
    else
        cb->setEditText(QString::number(tage));
}

// Goes by the text and not by the index, because the combo can be typed into: "1 Woche" gives 7
// and "45" gives 45.
int TfmSystemeinstellungD::tageVon(QComboBox* cb) const
{
    const QString text = cb->currentText().trimmed();
    // The choices are tried first, as toInt would reject a text such as "2 Jahre".
    if (const int i = AufbewahrungTexte().indexOf(text); i >= 0)
        return AufbewahrungTage(i);
    bool ok = false;
    const int tage = text.toInt(&ok);
    // The days are kept as a 16-bit number; -1 is "immer".
    if (!ok || tage < -1 || tage > std::numeric_limits<int16_t>::max())
        EValidationViolation::CreateAndRaise(
            QStringLiteral("\"%1\" ist keine Aufbewahrungsdauer: bitte eine Auswahl oder eine Anzahl Tage (0 bis 32767) angeben.").arg(text), 0, cb);
    return tage;
}

TfmSystemeinstellungD::~TfmSystemeinstellungD() = default;

// Typing exactly this text over a secret counts as no change, because geheimNeu compares with it.
const QString& TfmSystemeinstellungD::GespeichertText()
{
    static const QString text = QStringLiteral("***");
    return text;
}

// The cast holds because the constructor set TMandantDivEinst2Rec as the record class of the data
// source.
TMandantDivEinst2Rec* TfmSystemeinstellungD::Einstellung() const
{
    return static_cast<TMandantDivEinst2Rec*>(dsDataSource->GetDataRec());
}

// Creates the first settings record and shows its fields on the pages FTP, HTTP, Sichern and
// Import/Buchen. The record stays in fEinst1 until einst1Pruefen fills it and Save updates it.
void TfmSystemeinstellungD::einst1Laden()
{
    fEinst1 = TMandanteinstellungen::CreateAndInit<TMandantDivEinstRec>();
    TMandantDivEinstRec& e1 = *fEinst1;
    edFTPServer->setText(e1.LFTP_Server().trimmed());
    edFTPPort->setText(portText(e1.LFTP_Port()));
    edFTPUsername->setText(e1.LFTP_Username().trimmed());
    // The getter is passed along uncalled, so that an EGeheimnisUnlesbar from it is caught inside
    // geheimZeigen and does not end the loading.
    geheimZeigen(edFTPPassword, [&e1] { return e1.LFTP_Password(); });
    cbFTPPassiv->setChecked(e1.LFTP_Passive());
    // The clamp keeps an unexpected stored type from reaching past the six buttons.
    rbFTPProxyTyp[std::clamp(int(e1.LFTP_ProxyType()), 0, 5)]->setChecked(true);
    edFTPProxyServer->setText(e1.LFTP_ProxyServer().trimmed());
    edFTPProxyPort->setText(portText(e1.LFTP_ProxyPort()));
    edFTPProxyUsername->setText(e1.LFTP_ProxyUsername().trimmed());
    geheimZeigen(edFTPProxyPassword, [&e1] { return e1.LFTP_ProxyPassword(); });

    (e1.LHTTP_ProxyOverride() ? rbHTTPBenutzer : rbHTTPSystem)->setChecked(true);
    edHTTPProxyServer->setText(e1.LHTTP_ProxyServer().trimmed());
    edHTTPProxyPort->setText(portText(e1.LHTTP_ProxyPort()));
    edHTTPProxyUser->setText(e1.LHTTP_ProxyUser().trimmed());
    geheimZeigen(edHTTPProxyPassword, [&e1] { return e1.LHTTP_ProxyPassword(); });
    // setChecked emits no idClicked, so the rules have to be applied by hand here.
    httpProxyRegeln();
    QString host;
    int port = 0;
    // The condition is evaluated first, so host and port are filled by the time they are joined.
    // Without a system proxy the field stays empty.
    edSystemProxy->setText(SystemHttpProxy(host, port) ? host + u':' + QString::number(port) : QString());

    edSicherungsPfad->setText(e1.LSicherungsPfad().trimmed());
    cbIgnoriereEURO->setChecked(e1.LSchnittstelleIgnoriereEURO());
    edBrexit->setText(datumText(e1.LBrexitDate()));
    edEUOSS->setText(datumText(e1.LEUOSSDate()));
    cbZVMwstPlus10->setChecked(e1.LZahlungsverkehrMwstBankPlus10());
    // Covers the line edits of the whole dialog. einst1Pruefen relies on clear marks, because it
    // takes over the FTP server and user only when they are modified.
    for (QLineEdit* w : findChildren<QLineEdit*>())
        w->setModified(false);
}

// Parses and checks all its fields first and fills fEinst1 afterwards, so a refused input leaves
// that record unchanged. Nothing reaches the database here; Save does the update.
void TfmSystemeinstellungD::einst1Pruefen()
{
    TMandantDivEinstRec& e1 = *fEinst1;
    const uint16_t ftpPort = portVon(edFTPPort, QStringLiteral("FTP Port"));
    const uint16_t ftpProxyPort = portVon(edFTPProxyPort, QStringLiteral("FTP Proxy Port"));
    const uint16_t httpProxyPort = portVon(edHTTPProxyPort, QStringLiteral("Proxy-Port"));
    const TDateTime brexit = datumVon(edBrexit, QStringLiteral("Brexit"));
    const TDateTime oss = datumVon(edEUOSS, QStringLiteral("EU-OSS"));
    ohneSteuerzeichen(edFTPPassword, QStringLiteral("Das FTP Passwort"));
    ohneSteuerzeichen(edFTPProxyPassword, QStringLiteral("Das FTP Proxy Passwort"));
    ohneSteuerzeichen(edHTTPProxyPassword, QStringLiteral("Das Proxy Passwort"));

    // Server and user fall back to the installation's support access while the client has none:
    // only what was typed becomes the client's own.
    if (edFTPServer->isModified())
        e1.SFTP_Server(edFTPServer->text().trimmed());
    if (edFTPUsername->isModified())
        e1.SFTP_Username(edFTPUsername->text().trimmed());
    // Passwords are taken as typed, blanks included, whereas the server and user names are
    // trimmed.
    if (geheimNeu(edFTPPassword))
        e1.SFTP_Password(edFTPPassword->text());
    e1.SFTP_Port(ftpPort);
    e1.SFTP_Passive(cbFTPPassiv->isChecked());
    // The group is exclusive, so at most one button matches, and its position is the type that
    // gets stored.
    for (int i = 0; i < 6; ++i)
        if (rbFTPProxyTyp[i]->isChecked())
            e1.SFTP_ProxyType(uint8_t(i));
    e1.SFTP_ProxyServer(edFTPProxyServer->text().trimmed());
    e1.SFTP_ProxyPort(ftpProxyPort);
    e1.SFTP_ProxyUsername(edFTPProxyUsername->text().trimmed());
    if (geheimNeu(edFTPProxyPassword))
        e1.SFTP_ProxyPassword(edFTPProxyPassword->text());

    e1.SHTTP_ProxyOverride(rbHTTPBenutzer->isChecked());
    e1.SHTTP_ProxyServer(edHTTPProxyServer->text().trimmed());
    e1.SHTTP_ProxyPort(httpProxyPort);
    e1.SHTTP_ProxyUser(edHTTPProxyUser->text().trimmed());
    if (geheimNeu(edHTTPProxyPassword))
        e1.SHTTP_ProxyPassword(edHTTPProxyPassword->text());

    e1.SSicherungsPfad(edSicherungsPfad->text().trimmed());
    e1.SSchnittstelleIgnoriereEURO(cbIgnoriereEURO->isChecked());
    // An empty field arrives here as NullDateTime, which clears a date stored before.
    e1.SBrexitDate(brexit);
    e1.SEUOSSDate(oss);
    e1.SZahlungsverkehrMwstBankPlus10(cbZVMwstPlus10->isChecked());
}

// Works without the key as well: wert then answers false without reading anything, and the page
// shows 100 %, the first font and unticked boxes except for cbPosSize, which defaults to on.
void TfmSystemeinstellungD::registryLaden()
{
    TRegistry reg(TRegRoot::CurrentUser);
    const bool da = reg.OpenKeyReadOnly(RegistryKey());
    const auto wert = [&](const char* name) { return da && reg.ValueExists(QLatin1String(name)) && reg.ReadBool(QLatin1String(name)); };
    const int prozent = da && reg.ValueExists(QStringLiteral("ScalePercent")) ? reg.ReadInteger(QStringLiteral("ScalePercent")) : 0;
    tbSkalieren->setValue(SkalierungPosition(prozent));
    // valueChanged stays silent when the slider already stands at this position, so the label is
    // set here too.
    lbSkalieren->setText(QStringLiteral("%1 %").arg(SkalierungProzent(tbSkalieren->value())));
    // The first font is the fallback and later lines override it: with both values stored as true,
    // Segoe UI wins.
    rbSchrift[0]->setChecked(true);
    if (wert("UseTahoma"))
        rbSchrift[1]->setChecked(true);
    if (wert("UseSegoeUI"))
        rbSchrift[2]->setChecked(true);
    cb2DOptik->setChecked(wert("Use2DControls"));
    cbTelProtokoll->setChecked(wert("UseTel"));
    cbPosSize->setChecked(isRestorePosSizeAllowed());
}

// Save calls this after both settings records are stored, so an exception from here leaves those
// records written.
void TfmSystemeinstellungD::registrySchreiben()
{
    TRegistry reg(TRegRoot::CurrentUser);
    if (!reg.OpenKey(RegistryKey(), true))
        EValidationViolation::CreateAndRaise(QStringLiteral("Die Benutzereinstellungen können nicht geschrieben werden."), 0, tbSkalieren);
    const int pos = tbSkalieren->value();
    // Position 0 is written as 0 and not as 100. SkalierungPosition maps that back to position 0,
    // just like a value that is missing.
    reg.WriteInteger(QStringLiteral("ScalePercent"), pos == 0 ? 0 : SkalierungProzent(pos));
    reg.WriteBool(QStringLiteral("UseTahoma"), rbSchrift[1]->isChecked());
    reg.WriteBool(QStringLiteral("UseSegoeUI"), rbSchrift[2]->isChecked());
    reg.WriteBool(QStringLiteral("Use2DControls"), cb2DOptik->isChecked());
    reg.WriteBool(QStringLiteral("UseTel"), cbTelProtokoll->isChecked());
    reg.WriteBool(QStringLiteral("AllowMainFormRestorePosSize"), cbPosSize->isChecked());
    // Passes font and scaling on to the forms' global setting as well, in addition to storing them
    // for the next start.
    TFormBase::SetGlbScaledPercentAndFont(rbSchrift[1]->isChecked() ? ufTahoma : rbSchrift[2]->isChecked() ? ufSegoeUI : ufMSSansSerif,
                                          SkalierungProzent(pos));
}

// Fills every page from its own source, applies the rules that depend on the values, and closes
// what this user may not change. Validate and Save later go by these enabled states, so they
// decide what is written, not just what can be typed.
void TfmSystemeinstellungD::Load()
{
    TFormCustomDetail::Load();
    TMandantDivEinst2Rec* e = Einstellung();
    if (mode() < dmChange)
        e->SetKey();
    // A stored key is never put back into a window.
    geheimZeigen(edFirmenbuchAPIKey, [e] { return e->LFirmaroAPIKey().trimmed(); }, &fKeyUnlesbar);

    // Replication and retention open for an administrator or in InternerAdmin mode; the SMTP host,
    // user and password open for an administrator alone.
    const bool admin = BenutzerAdministrator();
    const std::unique_ptr<TIniFile> ini = CreateProgIni(TfmMainShared::ShellIniName());
    cbSchnellsichern->setChecked(iniJa(*ini, "Schnellsichern"));
    cbMAPIJCLAlle->setChecked(iniJa(*ini, "MapiPerJCL", kDefault));
    // The two boxes have different homes: this one comes from the client's record, the one for all
    // machines from the program ini.
    cbMAPIJCL->setChecked(e->LMAPIPerJCL());
    // The choice of the mail road only where Outlook is the desktop's mail program.
    const bool outlook = TMandantBenutzerEinstRec::OutlookIstStandardMailclient && TMandantBenutzerEinstRec::OutlookIstStandardMailclient();
    // Without the per-user mail settings object MAPI is shown as the choice.
    const bool mitOutlook = mandantBenutzerEinstOutlook && mandantBenutzerEinstOutlook->LMailMitOutlookVersenden();
    (mitOutlook ? rbMailOutlook : rbMailMAPI)->setChecked(true);
    // Closed also while the settings object is missing. Save uses that object only when
    // rbMailOutlook is enabled, so this line is what keeps it from using a null pointer.
    rbMailOutlook->setEnabled(outlook && mandantBenutzerEinstOutlook);
    rbMailMAPI->setEnabled(outlook && mandantBenutzerEinstOutlook);
    cbMandantPasswort->setChecked(iniJa(*ini, "MandantPasswort"));
    cbReplikation->setCurrentIndex(std::clamp(int(e->LReplikationsStufe()), 0, cbReplikation->count() - 1));
    cbReplikation->setEnabled(admin || InternerAdmin);

    edSMTPHost->setText(e->LSMTPHost().trimmed());
    edSMTPUsername->setText(e->LSMTPUsername().trimmed());
    geheimZeigen(edSMTPPassword, [e] { return e->LSMTPPassword(); }, &fSMTPPasswortUnlesbar);
    for (QLineEdit* w : {edSMTPHost, edSMTPUsername, edSMTPPassword})
        w->setEnabled(admin);
    edSMTPPort->setText(portText(e->LSMTPPort()));
    cbSMTPSASL->setChecked(e->LSMTPSASL());
    const int ssl = std::clamp(int(e->LSMTPSSL()), 0, 3);
    rbSMTPSSL[ssl]->setChecked(true);
    // Choosing the button by code raises no click, so the port hint is brought in line here.
    smtpSSLGewaehlt(ssl);
    cbPDFinZIP->setChecked(e->LPDFinZIP());

    tageZeigen(cbDBUeberwachung, e->LAnzTageDBUeberwachung());
    tageZeigen(cbStammdatenUeberwachung, e->LAnzTageStammdatenUeberwachung());
    for (QComboBox* cb : {cbDBUeberwachung, cbStammdatenUeberwachung})
        cb->setEnabled(admin || InternerAdmin);
    cbTransaktionen->setChecked(e->LTransactionDBUeberwachung());

    // A stored value outside 0 to 2 is pulled to the nearest button instead of reaching past the
    // array.
    rbDruckvorschau[std::clamp(int(e->DruckvorschauBreite), 0, 2)]->setChecked(true);
    edDVBreite->setText(QString::number(e->LDruckvorschauBenutzerbreite()));
    edDVBreiteLS->setText(QString::number(e->LDruckvorschauBenutzerbreiteLS()));
    dvRegeln();
    cbRechtschreibpruefung->setChecked(e->LRechtschreibpruefung());
    cbRechtschreibpruefungAuto->setChecked(e->LRechtschreibpruefungAutomatisch());
    cbRechtschreibpruefungAuto->setEnabled(cbRechtschreibpruefung->isChecked());
    cbLokalesDatum->setChecked(e->LLokalesDatumFormat());

    cbArchiv->setChecked(e->LBelegarchivAktivieren());
    cbArchivLite->setChecked(e->LBelegarchivLITEAktivieren());
    rbNeuerBeleg[std::clamp(int(e->LBelegarchivLITEZweiSchirm()), 0, 2)]->setChecked(true);
    cbArchivLog->setChecked(e->LBelegarchivLog());
    cbArchivBankEinzel->setChecked(e->LBelegarchivLiteBankEinzelbelege());
    edArchivHost->setText(e->LBelegarchivHost().trimmed());
    edArchivArchiv->setText(e->LBelegarchivArchivistaArchiv().trimmed());
    edArchivURL->setText(e->LBelegarchivBelegAnzeigeURLFile().trimmed());
    // The prefix "EXT" stands for the second type; any other text, empty included, shows as the
    // first. Validate writes "EXT" or an empty prefix back.
    rbArchivTyp[e->LBelegarchivPrefix().trimmed() == QLatin1String("EXT") ? 1 : 0]->setChecked(true);
    edArchivKuerzel->setText(e->LBelegarchivArchivistaKuerzel().trimmed());
    edVerknuepfteBelege->setText(e->LVerknuepfteBelegeDrucken().trimmed());
    lbZahlungsfreigabe->setVisible(e->LBelegarchivZahlungsfreigabe());
    edArchivLitePfad->setText(e->LArchivLiteVeltaraImportPfad().trimmed());
    // Reads the two archive boxes and the path of archiving light, so those have to be filled
    // before this call.
    archivRegeln();
    TBelegarchivConfiguration plugin;
    // Its address may carry a user and password, which are no one's to see here.
    lbPluginHost->setText(BelegarchivOhneZugangsdaten(plugin.BasisURL()));
    lbPluginArchiv->setText(plugin.Archiv());
    pluginFaerben();

    edZBISHost->setText(GetZBISUtils().ZBISServerURI());
    edWorkflowHost->setEnabled(bool(WorkflowServerLesen) && bool(WorkflowServerSetzen));
    edWorkflowHost->setText(WorkflowServerLesen ? WorkflowServerLesen() : QString());
    cbWorkflowStammdaten->setChecked(e->LWorkflowStammdatenbelege());

    cbImportOhneBetrag->setChecked(e->LBuchungOhneBetragImportieren());
    cbLieferartFixiert->setChecked(e->LLieferartSachkontoFixiert());
    cbOhneUIDPrivat->setChecked(e->LBuchungOhneUIDAlsPrivatGenerell());
    cbSkontoLieferart->setChecked(e->LSkontoLieferartReparieren());
    cbMwstBerechnen->setChecked(e->LMwstBerechnenWennProzentLeerBeiImport());
    cbSollHabenSplit->setChecked(e->LSollHabenTauschenBeiSplitCSV());
    cbEABuchungstext->setChecked(e->LEA_BuchungstextBeiZahlung());
    edWaehlPraefix->setText(e->LWaehlPraefix().trimmed());

    einst1Laden();
    registryLaden();
    // Without dmGlobalSettings both boxes keep their state and are closed below; Save then skips
    // them as well.
    if (dmGlobalSettings) {
        cbKeinUpdate->setChecked(dmGlobalSettings->DontCheckupdateUser());
        cbKeinUpdateAlle->setChecked(dmGlobalSettings->DontCheckupdate());
    }
    cbKeinUpdate->setEnabled(dmGlobalSettings != nullptr);
    // The choice for all users needs an administrator. Save checks this enabled state before it
    // writes the value.
    cbKeinUpdateAlle->setEnabled(dmGlobalSettings != nullptr && admin);
    pcSeiten->setCurrentIndex(0);
    // Has to stay last: filling the boxes, the slider and the combos has raised change signals
    // that marked the dialog as changed.
    SetDirtyData(false);
}

// Takes the input over into the two records in memory and writes the ini choices. The database and
// the registry are left to Save.
void TfmSystemeinstellungD::Validate()
{
    TMandantDivEinst2Rec* e = Einstellung();
    e->SetKey();
    // Left as shown, the stored key stays; anything else typed is the new key (empty: none).
    if (geheimNeu(edFirmenbuchAPIKey)) {
        const QString key = edFirmenbuchAPIKey->text().trimmed();
        if (key.contains(steuerzeichen()))
            EValidationViolation::CreateAndRaise(QStringLiteral("Der API-Key darf keine Steuerzeichen enthalten!"), 0, edFirmenbuchAPIKey);
        e->SFirmaroAPIKey(key);
    }

    // Everything is checked before anything is written.
    const uint16_t port = portVon(edSMTPPort, QStringLiteral("SMTP Port"));
    // The parsed days go into locals first and reach the record further down, once the other
    // checks have passed.
    const int tageDB = tageVon(cbDBUeberwachung);
    const int tageStamm = tageVon(cbStammdatenUeberwachung);
    ohneSteuerzeichen(edSMTPPassword, QStringLiteral("Das SMTP Passwort"));

    // Index 0 is the normal width, index 1 the one for landscape. Text that is no number gives 0,
    // which matters only with the user-defined preview, as the values are not used otherwise.
    int dvBreite[2] = {};
    for (int i = 0; i < 2; ++i) {
        QLineEdit* feld = i ? edDVBreiteLS : edDVBreite;
        bool ok = false;
        dvBreite[i] = feld->text().trimmed().toInt(&ok);
        if (rbDruckvorschau[2]->isChecked() && (!ok || dvBreite[i] < 1 || dvBreite[i] > 9999))
            EValidationViolation::CreateAndRaise(QStringLiteral("Die Breite der Druckvorschau muss eine Zahl von 1 bis 9999 sein."), 0, feld);
    }
    // Comes before the ini is touched, so an error in the fields of the first settings record
    // leaves the file unchanged.
    einst1Pruefen();

    // The program ini's choices of the quick backup; a write that fails is reported, the dialog
    // stays open and the client settings are not stored.
    const std::unique_ptr<TIniFile> ini = CreateProgIni(TfmMainShared::ShellIniName());
    // Keeps a reference to the section name; kZip and kDefault live as long as the program, so it
    // stays valid.
    struct IniWahl {
        const QString& abschnitt;
        const char* key;
        QCheckBox* box;
    };
    // Writes only entries that differ. Since a missing entry reads as N, an unticked box does not
    // create one.
    for (const IniWahl& w : {IniWahl {kZip, "Schnellsichern", cbSchnellsichern}, IniWahl {kZip, "MandantPasswort", cbMandantPasswort},
                             IniWahl {kDefault, "MapiPerJCL", cbMAPIJCLAlle}})
        if (iniJa(*ini, w.key, w.abschnitt) != w.box->isChecked())
            ini->WriteString(w.abschnitt, QString::fromLatin1(w.key), w.box->isChecked() ? QStringLiteral("J") : QStringLiteral("N"));
    e->SMAPIPerJCL(cbMAPIJCL->isChecked());
    // The alternative call of the mail program, on this machine or on all.
    EMailToExUseJCL = cbMAPIJCL->isChecked() || cbMAPIJCLAlle->isChecked();

    // A closed combo belongs to a user without the right to change it, so the stored level is left
    // alone.
    if (cbReplikation->isEnabled())
        e->SReplikationsStufe(TReplikationsStufe(cbReplikation->currentIndex()));
    // The host edit stands for all three login fields, because Load opens and closes them
    // together.
    if (edSMTPHost->isEnabled()) {
        e->SSMTPHost(edSMTPHost->text().trimmed());
        e->SSMTPUsername(edSMTPUsername->text().trimmed());
        if (geheimNeu(edSMTPPassword))
            e->SSMTPPassword(edSMTPPassword->text());
    }
    e->SSMTPPort(port);
    e->SSMTPSASL(cbSMTPSASL->isChecked());
    int ssl = 0;
    for (int i = 0; i < 4; ++i)
        if (rbSMTPSSL[i]->isChecked())
            ssl = i;
    e->SSMTPSSL(uint16_t(ssl));
    // What the mail sender goes by: STARTTLS required, TLS and SSL from the first byte.
    static constexpr TSMTPEncryption verschluesselung[] = {smNoEncryption, smMandatoryEncryption, smAutoEncryptionOLD,
                                                            smAutoEncryptionOLD};
    // The chosen button is the index: STARTTLS is 1 and gives smMandatoryEncryption. The clamped
    // range 0 to 3 in Load and the four buttons keep the index inside the table.
    e->SSMTPEncryption(verschluesselung[ssl]);
    e->SPDFinZIP(cbPDFinZIP->isChecked());
    // Load opens both retention combos under the same condition, so testing one of them is enough.
    if (cbDBUeberwachung->isEnabled()) {
        e->SAnzTageDBUeberwachung(tageDB);
        e->SAnzTageStammdatenUeberwachung(tageStamm);
    }
    e->STransactionDBUeberwachung(cbTransaktionen->isChecked());

    for (int i = 0; i < 3; ++i)
        if (rbDruckvorschau[i]->isChecked())
            e->DruckvorschauBreite = i;
    // The widths are replaced only while they are in use, so earlier ones survive a switch to
    // another preview mode.
    if (rbDruckvorschau[2]->isChecked()) {
        e->FDruckvorschauBenutzerbreite = dvBreite[0];
        e->FDruckvorschauBenutzerbreiteLS = dvBreite[1];
    }
    e->SRechtschreibpruefung(cbRechtschreibpruefung->isChecked());
    e->SRechtschreibpruefungAutomatisch(cbRechtschreibpruefungAuto->isChecked());
    e->SLokalesDatumFormat(cbLokalesDatum->isChecked());
    e->SBelegarchivAktivieren(cbArchiv->isChecked());
    e->SBelegarchivLITEAktivieren(cbArchivLite->isChecked());
    for (int i = 0; i < 3; ++i)
        if (rbNeuerBeleg[i]->isChecked())
            e->SBelegarchivLITEZweiSchirm(i);
    e->SBelegarchivLog(cbArchivLog->isChecked());
    e->SBelegarchivLiteBankEinzelbelege(cbArchivBankEinzel->isChecked());
    e->SBelegarchivHost(edArchivHost->text().trimmed());
    e->SBelegarchivArchivistaArchiv(edArchivArchiv->text().trimmed());
    e->SBelegarchivBelegAnzeigeURLFile(edArchivURL->text().trimmed());
    e->SBelegarchivPrefix(rbArchivTyp[1]->isChecked() ? QStringLiteral("EXT") : QString());
    e->SBelegarchivArchivistaKuerzel(edArchivKuerzel->text().trimmed());
    e->SVerknuepfteBelegeDrucken(edVerknuepfteBelege->text().trimmed());
    e->SArchivLiteVeltaraImportPfad(edArchivLitePfad->text().trimmed());
    e->SWorkflowStammdatenbelege(cbWorkflowStammdaten->isChecked());
    e->SBuchungOhneBetragImportieren(cbImportOhneBetrag->isChecked());
    e->SLieferartSachkontoFixiert(cbLieferartFixiert->isChecked());
    e->SBuchungOhneUIDAlsPrivatGenerell(cbOhneUIDPrivat->isChecked());
    e->SSkontoLieferartReparieren(cbSkontoLieferart->isChecked());
    e->SMwstBerechnenWennProzentLeerBeiImport(cbMwstBerechnen->isChecked());
    e->SSollHabenTauschenBeiSplitCSV(cbSollHabenSplit->isChecked());
    e->SEA_BuchungstextBeiZahlung(cbEABuchungstext->isChecked());
    e->SWaehlPraefix(edWaehlPraefix->text().trimmed());
}

// Stores in a fixed order: server addresses, the bound record through the base class, the first
// settings record, the registry, and then the mail choice and global settings. In read-only mode
// it returns before any of this.
void TfmSystemeinstellungD::Save()
{
    if (glbReadOnlyMode)
        return;
    // The servers' addresses first, as the program ini keeps them.
    TZBISUtils& zbis = GetZBISUtils();
    // Compares first, so the settings are not saved again for an unchanged address.
    if (zbis.ZBISServerURI() != edZBISHost->text().trimmed()) {
        zbis.SetZBISServerURI(edZBISHost->text().trimmed());
        zbis.SaveSettings();
    }
    // An enabled edit means that both hooks are set; the test comes first, so WorkflowServerLesen
    // is not called while it is empty.
    if (edWorkflowHost->isEnabled() && edWorkflowHost->text().trimmed() != WorkflowServerLesen())
        WorkflowServerSetzen(edWorkflowHost->text().trimmed());
    TFormCustomDetail::Save();
    // fEinst1 is not bound to the data source, so the base class does not store it. Load created
    // it and Validate filled it.
    fEinst1->GetPB()->Update();
    registrySchreiben();
    if (rbMailOutlook->isEnabled())
        mandantBenutzerEinstOutlook->SMailMitOutlookVersenden(rbMailOutlook->isChecked());
    if (dmGlobalSettings) {
        dmGlobalSettings->SetDontCheckupdateUser(cbKeinUpdate->isChecked());
        // A user who may not change the setting for all users leaves it as it is stored.
        if (cbKeinUpdateAlle->isEnabled())
            dmGlobalSettings->SetDontCheckupdate(cbKeinUpdateAlle->isChecked());
    }
}

// Opens the dialog in change mode when the second settings record exists and in a mode for a new
// one otherwise. The steps after ShowData run on mrOk only; a cancelled dialog just returns its
// result.
int TfmSystemeinstellungD::Zeigen()
{
    std::unique_ptr<TfmSystemeinstellungD> d(TFormBaseDetail::CreateForParent<TfmSystemeinstellungD>(nullptr, nullptr));
    int8_t k = 0;
    // The lookup also supplies the key number and the key buffer with which the form finds the
    // record.
    const bool da = TMandanteinstellungen::GetEinstellungExists(k, d->keyBuffer, seFIBUDivEinst2, QString());
    d->keyNo = uint8_t(k);
    const int ergebnis = d->ShowData(da ? dmChange : dmNewAndGoBack);
    if (ergebnis == mrOk && MandantDivEinstellung2) {
        // The client's settings object reads what was stored.
        MandantDivEinstellung2->SetKey();
        MandantDivEinstellung2->GetPB()->SetStatusFilter({4});
        MandantDivEinstellung2->GetPB()->Get(5);
    }
    // The same for the first settings record, which the dialog stored through its own object
    // fEinst1.
    if (ergebnis == mrOk && MandantDivEinstellung) {
        MandantDivEinstellung->SetKey();
        MandantDivEinstellung->GetPB()->SetStatusFilter({4});
        MandantDivEinstellung->GetPB()->Get(5);
    }
    // The archive connection follows what was stored.
    if (ergebnis == mrOk)
        IGenericBelegArchivInfo::BelegarchivPruefen();
    // Comes last, so the hook already finds the shared settings objects reread.
    if (ergebnis == mrOk && NachSpeichern)
        NachSpeichern();
    return ergebnis;
}
