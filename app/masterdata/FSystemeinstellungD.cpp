#include "app/masterdata/FSystemeinstellungD.h"

#include "app/masterdata/FBenutzer.h"
#include "app/shell/FMainShared.h"

#include "datamodel/core/DGeheimnis.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/records/SSMkAccPB.h"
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
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include <limits>

namespace {

// The field of the API key holds at most what the settings row keeps.
constexpr int KeyLaenge = 50;
// Five years are 1826 days, as the monitoring has always counted them.
constexpr int AufbewahrungTageListe[] = {0, -1, 1, 2, 3, 7, 30, 100, 365, 730, 1826};
const QString kZip = QStringLiteral("ZIP");

QWidget* seite(QTabWidget* seiten, const char* name, const QString& text)
{
    auto* w = new QWidget(seiten);
    w->setObjectName(QString::fromLatin1(name));
    seiten->addTab(w, text);
    return w;
}
template <class W>
W* benannt(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}
bool iniJa(const TIniFile& ini, const char* key)
{
    return ini.ReadString(kZip, QString::fromLatin1(key), QStringLiteral("N")).compare(QLatin1String("J"), Qt::CaseInsensitive) == 0;
}

} // namespace

TfmSystemeinstellungD::TfmSystemeinstellungD(QWidget* owner) : TFormCustomDetail(owner)
{
    setObjectName(QStringLiteral("fmSystemeinstellungD"));
    setWindowTitle(QStringLiteral("Systemeinstellungen"));
    dsDataSource->SetDictionary(dbMandant);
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
    connect(edFirmenbuchAPIKey, &QLineEdit::textEdited, this, [this] { SetDirtyData(true); });

    auto* sichern = seite(pcSeiten, "tsSichern", QStringLiteral("Sichern"));
    auto* sl = new QFormLayout(sichern);
    cbReplikation = benannt(new QComboBox(sichern), "cbReplikation");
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
    const char* const sslNamen[] = {"rbUnverschluesselt", "rbSTARTTLS", "rbTLS", "rbSSL"};
    const QString sslTexte[] = {QStringLiteral("Unverschlüsselt"), QStringLiteral("STARTTLS"), QStringLiteral("TLS"), QStringLiteral("SSL")};
    for (int i = 0; i < 4; ++i) {
        rbSMTPSSL[i] = benannt(new QRadioButton(sslTexte[i], smtp), sslNamen[i]);
        gruppe->addButton(rbSMTPSSL[i], i);
        sslZeile->addWidget(rbSMTPSSL[i]);
    }
    ml->addRow(sslZeile);
    connect(gruppe, &QButtonGroup::idClicked, this, [this](int id) {
        smtpSSLGewaehlt(id);
        SetDirtyData(true);
    });
    cbPDFinZIP = benannt(new QCheckBox(QStringLiteral("Verschlüsseltes ZIP anstelle von verschlüsseltem PDF"), smtp), "cbPDFinZIP");
    ml->addRow(cbPDFinZIP);

    auto* db = seite(pcSeiten, "tsDBUeberwachung", QStringLiteral("DB Überwachung"));
    auto* dl = new QFormLayout(db);
    const auto aufbewahrung = [this, db, dl](QComboBox*& cb, QLabel*& tage, const char* name, const char* tageName, const QString& text) {
        cb = benannt(new QComboBox(db), name);
        cb->setEditable(true);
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

    for (QCheckBox* c : {cbSchnellsichern, cbMandantPasswort, cbSMTPSASL, cbPDFinZIP, cbTransaktionen})
        connect(c, &QCheckBox::toggled, this, [this] { SetDirtyData(true); });
    for (QLineEdit* e : {edSMTPHost, edSMTPUsername, edSMTPPassword, edSMTPPort})
        connect(e, &QLineEdit::textEdited, this, [this] { SetDirtyData(true); });
    connect(cbReplikation, &QComboBox::activated, this, [this] { SetDirtyData(true); });
    SetActiveControl(edFirmenbuchAPIKey);
}

const QStringList& TfmSystemeinstellungD::AufbewahrungTexte()
{
    static const QStringList texte {QStringLiteral("keine"),   QStringLiteral("immer"),    QStringLiteral("1 Tag"),
                                    QStringLiteral("2 Tage"),  QStringLiteral("3 Tage"),   QStringLiteral("1 Woche"),
                                    QStringLiteral("30 Tage"), QStringLiteral("100 Tage"), QStringLiteral("1 Jahr"),
                                    QStringLiteral("2 Jahre"), QStringLiteral("5 Jahre")};
    return texte;
}

int TfmSystemeinstellungD::AufbewahrungTage(int index)
{
    return index >= 0 && index < int(std::size(AufbewahrungTageListe)) ? AufbewahrungTageListe[index] : 0;
}

void TfmSystemeinstellungD::smtpSSLGewaehlt(int index)
{
    lbSMTPPortStandard->setText(index >= 2 ? QStringLiteral("Standard: 465") : QStringLiteral("Standard: 25"));
}

void TfmSystemeinstellungD::tageZeigen(QComboBox* cb, int tage)
{
    const auto* ende = std::end(AufbewahrungTageListe);
    const auto* it = std::find(std::begin(AufbewahrungTageListe), ende, tage);
    if (it != ende)
        cb->setCurrentIndex(int(it - std::begin(AufbewahrungTageListe)));
    else
        cb->setEditText(QString::number(tage));
}

int TfmSystemeinstellungD::tageVon(QComboBox* cb) const
{
    const QString text = cb->currentText().trimmed();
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

const QString& TfmSystemeinstellungD::GespeichertText()
{
    static const QString text = QStringLiteral("***");
    return text;
}

TMandantDivEinst2Rec* TfmSystemeinstellungD::Einstellung() const
{
    return static_cast<TMandantDivEinst2Rec*>(dsDataSource->GetDataRec());
}

void TfmSystemeinstellungD::Load()
{
    TFormCustomDetail::Load();
    TMandantDivEinst2Rec* e = Einstellung();
    if (mode() < dmChange)
        e->SetKey();
    QString key;
    fKeyUnlesbar = false;
    try {
        key = e->LFirmaroAPIKey().trimmed();
    } catch (const EGeheimnisUnlesbar&) {
        fKeyUnlesbar = true;
    }
    // A stored key is never put back into a window.
    edFirmenbuchAPIKey->setText(key.isEmpty() && !fKeyUnlesbar ? QString() : GespeichertText());
    edFirmenbuchAPIKey->setModified(false);

    const bool admin = BenutzerAdministrator();
    const std::unique_ptr<TIniFile> ini = CreateProgIni(TfmMainShared::ShellIniName());
    cbSchnellsichern->setChecked(iniJa(*ini, "Schnellsichern"));
    cbMandantPasswort->setChecked(iniJa(*ini, "MandantPasswort"));
    cbReplikation->setCurrentIndex(std::clamp(int(e->LReplikationsStufe()), 0, cbReplikation->count() - 1));
    cbReplikation->setEnabled(admin || InternerAdmin);

    edSMTPHost->setText(e->LSMTPHost().trimmed());
    edSMTPUsername->setText(e->LSMTPUsername().trimmed());
    QString smtpPasswort;
    fSMTPPasswortUnlesbar = false;
    try {
        smtpPasswort = e->LSMTPPassword();
    } catch (const EGeheimnisUnlesbar&) {
        fSMTPPasswortUnlesbar = true;
    }
    edSMTPPassword->setText(smtpPasswort.isEmpty() && !fSMTPPasswortUnlesbar ? QString() : GespeichertText());
    edSMTPPassword->setModified(false);
    for (QLineEdit* w : {edSMTPHost, edSMTPUsername, edSMTPPassword})
        w->setEnabled(admin);
    edSMTPPort->setText(QString::number(e->LSMTPPort()));
    cbSMTPSASL->setChecked(e->LSMTPSASL());
    const int ssl = std::clamp(int(e->LSMTPSSL()), 0, 3);
    rbSMTPSSL[ssl]->setChecked(true);
    smtpSSLGewaehlt(ssl);
    cbPDFinZIP->setChecked(e->LPDFinZIP());

    tageZeigen(cbDBUeberwachung, e->LAnzTageDBUeberwachung());
    tageZeigen(cbStammdatenUeberwachung, e->LAnzTageStammdatenUeberwachung());
    for (QComboBox* cb : {cbDBUeberwachung, cbStammdatenUeberwachung})
        cb->setEnabled(admin || InternerAdmin);
    cbTransaktionen->setChecked(e->LTransactionDBUeberwachung());
    SetDirtyData(false);
}

void TfmSystemeinstellungD::Validate()
{
    TMandantDivEinst2Rec* e = Einstellung();
    e->SetKey();
    const QRegularExpression steuerzeichen(QStringLiteral("[\\x00-\\x1f]"));
    // Left as shown, the stored key stays; anything else typed is the new key (empty: none).
    if (edFirmenbuchAPIKey->isModified() && edFirmenbuchAPIKey->text() != GespeichertText()) {
        const QString key = edFirmenbuchAPIKey->text().trimmed();
        if (key.contains(steuerzeichen))
            EValidationViolation::CreateAndRaise(QStringLiteral("Der API-Key darf keine Steuerzeichen enthalten!"), 0, edFirmenbuchAPIKey);
        e->SFirmaroAPIKey(key);
    }

    // Everything is checked before anything is written.
    bool portOk = false;
    const QString portText = edSMTPPort->text().trimmed();
    const uint port = portText.isEmpty() ? 0 : portText.toUInt(&portOk);
    if (!portText.isEmpty() && (!portOk || port < 1 || port > 65535))
        EValidationViolation::CreateAndRaise(QStringLiteral("Der SMTP Port muss eine Zahl von 1 bis 65535 sein."), 0, edSMTPPort);
    const int tageDB = tageVon(cbDBUeberwachung);
    const int tageStamm = tageVon(cbStammdatenUeberwachung);
    if (edSMTPPassword->isModified() && edSMTPPassword->text() != GespeichertText() && edSMTPPassword->text().contains(steuerzeichen))
        EValidationViolation::CreateAndRaise(QStringLiteral("Das SMTP Passwort darf keine Steuerzeichen enthalten!"), 0, edSMTPPassword);

    // The program ini's choices of the quick backup; a write that fails is reported, the dialog
    // stays open and the client settings are not stored.
    const std::unique_ptr<TIniFile> ini = CreateProgIni(TfmMainShared::ShellIniName());
    for (const auto& [key, box] : {std::pair {"Schnellsichern", cbSchnellsichern}, std::pair {"MandantPasswort", cbMandantPasswort}})
        if (iniJa(*ini, key) != box->isChecked())
            ini->WriteString(kZip, QString::fromLatin1(key), box->isChecked() ? QStringLiteral("J") : QStringLiteral("N"));

    if (cbReplikation->isEnabled())
        e->SReplikationsStufe(TReplikationsStufe(cbReplikation->currentIndex()));
    if (edSMTPHost->isEnabled()) {
        e->SSMTPHost(edSMTPHost->text().trimmed());
        e->SSMTPUsername(edSMTPUsername->text().trimmed());
        if (edSMTPPassword->isModified() && edSMTPPassword->text() != GespeichertText())
            e->SSMTPPassword(edSMTPPassword->text());
    }
    e->SSMTPPort(uint16_t(port));
    e->SSMTPSASL(cbSMTPSASL->isChecked());
    int ssl = 0;
    for (int i = 0; i < 4; ++i)
        if (rbSMTPSSL[i]->isChecked())
            ssl = i;
    e->SSMTPSSL(uint16_t(ssl));
    // What the mail sender goes by: STARTTLS required, TLS and SSL from the first byte.
    static constexpr TSMTPEncryption verschluesselung[] = {smNoEncryption, smMandatoryEncryption, smAutoEncryptionOLD,
                                                            smAutoEncryptionOLD};
    e->SSMTPEncryption(verschluesselung[ssl]);
    e->SPDFinZIP(cbPDFinZIP->isChecked());
    if (cbDBUeberwachung->isEnabled()) {
        e->SAnzTageDBUeberwachung(tageDB);
        e->SAnzTageStammdatenUeberwachung(tageStamm);
    }
    e->STransactionDBUeberwachung(cbTransaktionen->isChecked());
}

void TfmSystemeinstellungD::Save()
{
    if (glbReadOnlyMode)
        return;
    TFormCustomDetail::Save();
}

int TfmSystemeinstellungD::Zeigen()
{
    std::unique_ptr<TfmSystemeinstellungD> d(TFormBaseDetail::CreateForParent<TfmSystemeinstellungD>(nullptr, nullptr));
    int8_t k = 0;
    const bool da = TMandanteinstellungen::GetEinstellungExists(k, d->keyBuffer, seFIBUDivEinst2, QString());
    d->keyNo = uint8_t(k);
    const int ergebnis = d->ShowData(da ? dmChange : dmNewAndGoBack);
    if (ergebnis == mrOk && MandantDivEinstellung2) {
        // The client's settings object reads what was stored.
        MandantDivEinstellung2->SetKey();
        MandantDivEinstellung2->GetPB()->SetStatusFilter({4});
        MandantDivEinstellung2->GetPB()->Get(5);
    }
    return ergebnis;
}
