#include "app/masterdata/FFirmaD.h"

#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"
#include "base/values/Validators.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include <memory>

namespace {

// The nation whose code is text (blanks ignored); none for an empty or unknown code.
std::unique_ptr<TBaseNation> firmaDNation(const QString& text)
{
    const QString code = text.trimmed();
    if (code.isEmpty())
        return nullptr;
    auto n = std::make_unique<TBaseNation>();
    n->GetPB()->SetStatusFilter({9});
    for (n->GetPB()->First(); n->GetPB()->status() == 0; n->GetPB()->Next())
        if (n->LCode().trimmed().compare(code, Qt::CaseInsensitive) == 0)
            return n;
    return nullptr;
}

std::unique_ptr<TBaseNation> firmaDNationID(int32_t id)
{
    auto n = std::make_unique<TBaseNation>();
    n->SetKeyID(id);
    n->GetPB()->SetStatusFilter({4});
    n->GetPB()->Get(5);
    return id != 0 && n->GetPB()->status() == 0 ? std::move(n) : nullptr;
}

std::unique_ptr<TBaseWaehrung> firmaDWaehrungID(int32_t id)
{
    auto w = std::make_unique<TBaseWaehrung>();
    w->SetKeyID(id);
    w->GetPB()->SetStatusFilter({4});
    w->GetPB()->Get(5);
    return id != 0 && w->GetPB()->status() == 0 ? std::move(w) : nullptr;
}

// The currency whose symbol is text; none when unknown.
std::unique_ptr<TBaseWaehrung> firmaDWaehrung(const QString& text)
{
    const QString code = text.trimmed();
    if (code.isEmpty())
        return nullptr;
    auto w = std::make_unique<TBaseWaehrung>();
    w->GetPB()->SetStatusFilter({9});
    for (w->GetPB()->First(); w->GetPB()->status() == 0; w->GetPB()->Next())
        if (w->LBezeichnung().trimmed().compare(code, Qt::CaseInsensitive) == 0)
            return w;
    return nullptr;
}

} // namespace

TfmFirmaD::TfmFirmaD(QWidget* owner) : TFormCustomDetail(owner)
{
    setObjectName(QStringLiteral("fmFirmaD"));
    setWindowTitle(QStringLiteral("Firmeneinstellungen"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TFirma::StaticClass());

    auto* vl = new QVBoxLayout(pnClient);
    pcFirma = new QTabWidget(pnClient);
    pcFirma->setObjectName(QStringLiteral("pcFirma"));
    vl->addWidget(pcFirma);
    auto seite = [&](const QString& caption) {
        auto* w = new QWidget(pcFirma);
        pcFirma->addTab(w, caption);
        return new QFormLayout(w);
    };
    QFormLayout* form = nullptr;
    auto text = [&](const char* field, const char* name, const QString& caption, int laenge) {
        auto* e = new TMkEdit(form->parentWidget());
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(laenge);
        if (field) {
            e->Data()->SetDataSource(dsDataSource);
            e->Data()->SetFieldName(QString::fromLatin1(field));
        }
        // Leading blanks would make the company's texts sort and print apart from what is seen.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\S.*|")), e));
        auto* l = new QLabel(caption, form->parentWidget());
        l->setBuddy(e);
        form->addRow(l, e);
        return e;
    };
    form = seite(QStringLiteral("Firmenstamm"));
    edName_1 = text("Name_1", "edName_1", QStringLiteral("&Name:"), 45);
    edName_2 = text("Name_2", "edName_2", QString(), 45);
    edName_3 = text("Name_3", "edName_3", QString(), 45);
    edStrasse = text("Strasse", "edStrasse", QStringLiteral("&Straße:"), 35);
    edNation = text(nullptr, "edNation", QStringLiteral("N&ation:"), 3);
    edPlz = text("Plz", "edPlz", QStringLiteral("&PLZ:"), 8);
    edOrt = text("Ort", "edOrt", QStringLiteral("&Ort:"), 35);
    edTelefon = text("Telefon", "edTelefon", QStringLiteral("&Telefon:"), 30);
    edFax = text("Fax", "edFax", QStringLiteral("&Fax:"), 30);
    edE_Mail = text("E_Mail", "edE_Mail", QStringLiteral("&E-Mail:"), 100);
    edDVR_Nummer = text("DVR_Nummer", "edDVR_Nummer", QStringLiteral("&DVR-Nummer:"), 15);
    edFirmenbuchgericht = text("Firmenbuchgericht", "edFirmenbuchgericht", QStringLiteral("Firmenbuch&gericht:"), 35);
    edFirmenbuchnummer = text("Firmenbuchnummer", "edFirmenbuchnummer", QStringLiteral("Firmenbuch&nummer:"), 20);
    edGerichtsstand = text("Gerichtsstand", "edGerichtsstand", QStringLiteral("Gerichts&stand:"), 35);
    edHomepage = text("Homepage", "edHomepage", QStringLiteral("&Homepage:"), 50);
    edDienstgebernummer = text("Dienstgebernummer", "edDienstgebernummer", QStringLiteral("Dienstgeber&nummer:"), 15);
    edDienstgebernummer->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edDienstgebernummer));
    edHTBJLSE = text("HTBJLSE", "edHTBJLSE", QStringLiteral("ÖNACE  Haupttätigk.:"), 35);
    cbEinAus_Modus = new QCheckBox(QStringLiteral("Einnahmen-/Ausgabenrechnung"), form->parentWidget());
    cbEinAus_Modus->setObjectName(QStringLiteral("cbEinAus_Modus"));
    form->addRow(QString(), cbEinAus_Modus);

    form = seite(QStringLiteral("Währung"));
    edWaehrung_Primaer = text(nullptr, "edWaehrung_Primaer", QStringLiteral("&Inlandswährung:"), 3);
    lbWaehrung_Primaer = new QLabel(form->parentWidget());
    form->addRow(QString(), lbWaehrung_Primaer);
    lbWaehrung_Sekundaer = new QLabel(form->parentWidget());
    lbWaehrung_Sekundaer->setObjectName(QStringLiteral("lbWaehrung_Sekundaer"));
    form->addRow(QStringLiteral("Zweite Inlandswährung:"), lbWaehrung_Sekundaer);
    edInlandNation = text(nullptr, "edInlandNation", QStringLiteral("Nation I&nland:"), 3);
    lbInlandNation = new QLabel(form->parentWidget());
    form->addRow(QString(), lbInlandNation);

    connect(edNation, &QLineEdit::editingFinished, this, [this] { nationVerlassen(); });
    connect(edInlandNation, &QLineEdit::editingFinished, this, [this] { inlandNationVerlassen(); });
    connect(edWaehrung_Primaer, &QLineEdit::editingFinished, this, [this] { waehrungVerlassen(); });
    nbDelete->setEnabled(false);
    activeControls->activeAtNew = edName_1;
    activeControls->activeAtChange = edName_1;
}

TfmFirmaD::~TfmFirmaD() = default;

TFirma* TfmFirmaD::Firma() const { return static_cast<TFirma*>(dsDataSource->GetDataRec()); }

void TfmFirmaD::Load()
{
    TFormCustomDetail::Load();
    TFirma* f = Firma();
    if (neuModus())
        f->fID = 0;
    fWaehrungSek = f->fWaehrung_Sek_ID;
    const auto n = firmaDNationID(f->fNation_ID);
    edNation->setText(n ? n->LCode().trimmed() : f->LNation_Code().trimmed());
    const auto in = firmaDNationID(f->fInlandNation_ID);
    edInlandNation->setText(in ? in->LCode().trimmed() : QString());
    const auto w = firmaDWaehrungID(f->fWaehrung_Pri_ID);
    edWaehrung_Primaer->setText(w ? w->LBezeichnung().trimmed() : QString());
    cbEinAus_Modus->setChecked(f->fEinAus_Modus);
    // The kind of bookkeeping is chosen once, when the client is set up.
    cbEinAus_Modus->setEnabled(neuModus());
    // A stored home currency is never exchanged here: every amount of the books is kept in it.
    edWaehrung_Primaer->setEnabled(neuModus());
    fNationAlt = edNation->text();
    fInlandNationAlt = edInlandNation->text();
    anzeigen();
}

void TfmFirmaD::anzeigen()
{
    const auto in = firmaDNation(edInlandNation->text());
    lbInlandNation->setText(in ? in->LBezeichnung().trimmed() : QString());
    const auto w = firmaDWaehrung(edWaehrung_Primaer->text());
    lbWaehrung_Primaer->setText(w ? w->LBezeichnung().trimmed() : QString());
    const auto s = firmaDWaehrungID(fWaehrungSek);
    lbWaehrung_Sekundaer->setText(s ? s->LBezeichnung().trimmed() : QString());
}

void TfmFirmaD::nationVerlassen()
{
    if (edNation->text() == fNationAlt)
        return;
    fNationAlt = edNation->text();
    if (!firmaDNation(edNation->text()) || !neuModus())
        return;
    if (edInlandNation->text().trimmed().isEmpty()) {
        edInlandNation->setText(edNation->text().trimmed());
        fInlandNationAlt = edInlandNation->text();
        inlandNationGeaendert();
    }
}

void TfmFirmaD::inlandNationVerlassen()
{
    if (edInlandNation->text() == fInlandNationAlt)
        return;
    fInlandNationAlt = edInlandNation->text();
    if (!firmaDNation(edInlandNation->text()))
        return;
    if (edNation->text().trimmed().isEmpty()) {
        edNation->setText(edInlandNation->text().trimmed());
        fNationAlt = edNation->text();
    }
    inlandNationGeaendert();
}

void TfmFirmaD::inlandNationGeaendert()
{
    const auto n = firmaDNation(edInlandNation->text());
    if (!n)
        return;
    if (edWaehrung_Primaer->isEnabled() || neuModus()) {
        if (const auto w = firmaDWaehrungID(n->fWaehrung_ID))
            edWaehrung_Primaer->setText(w->LBezeichnung().trimmed());
    }
    waehrungVerlassen();
}

void TfmFirmaD::waehrungVerlassen()
{
    if (neuModus()) {
        if (const auto w = firmaDWaehrung(edWaehrung_Primaer->text())) {
            // A euro currency keeps the euro beside it; any other currency itself until OK asks.
            if (w->fEU_Waehrung) {
                const auto eur = firmaDWaehrung(QStringLiteral("EUR"));
                if (!eur) {
                    ablehnen(edWaehrung_Primaer, QStringLiteral("Währung 'EUR' nicht gefunden!"));
                    return;
                }
                fWaehrungSek = eur->fID;
            } else {
                fWaehrungSek = w->fID;
            }
        }
    }
    anzeigen();
}

bool TfmFirmaD::ablehnen(QWidget* control, const QString& text)
{
    // Shown here rather than raised: a new client's set-up runs this dialog inside its own
    // transaction, which a raised error would abort.
    UiServices().MessageDlg(text, mtWarning, mbOKOnly, 0);
    control->setFocus(Qt::OtherFocusReason);
    return false;
}

bool TfmFirmaD::pruefen()
{
    const auto inland = firmaDNation(edInlandNation->text());
    if (!inland)
        return ablehnen(edInlandNation, QStringLiteral("Nation Inland darf nicht leer sein!"));
    const auto nation = firmaDNation(edNation->text());
    if (mode() == dmNew || mode() == dmNewAndGoBack) {
        const QString code = nation ? nation->LCode().trimmed() : edNation->text().trimmed();
        const QString codeInland = inland->LCode().trimmed();
        if (code != codeInland
            && UiServices().MessageDlg(QStringLiteral("Achtung! Nation der Firmenanschrift \"%1\" und Inlands-Nation \"%2\" unterscheiden sich.\r\nTrotzdem speichern?")
                                           .arg(code, codeInland),
                                       mtConfirmation, mbYesNo, 0)
                != mrYes)
            return false;
    }
    const auto waehrung = firmaDWaehrung(edWaehrung_Primaer->text());
    if (!waehrung)
        return ablehnen(edWaehrung_Primaer, QStringLiteral("Inlandswährung darf nicht leer sein!"));
    if (neuModus() && !waehrung->fEU_Waehrung) {
        const int antwort = UiServices().MessageDlg(
            QStringLiteral("ACHTUNG: Sie wollen einen Mandanten nicht in der Währung EUR anlegen.\r\n"
                           "Um spätere Probleme zu vermeiden, müssen bereits bei der Neuanlage\r\n"
                           "diverse Einstellungen korrekt vorgenommen werden.\r\n"
                           "Wenden Sie sich daher bitte vorab an die Firma Qxr-Valdrik, unser\r\n"
                           "Support-Team wird Sie gerne bei der Neuanlage unterstützen!\r\n\r\n"
                           "Wollen Sie den Mandanten mit der zweiten Inlandswährung EUR anlegen?"),
            mtConfirmation, mbYesNoCancel, 0);
        if (antwort != mrYes && antwort != mrNo)
            return false;
        if (antwort == mrYes) {
            const auto eur = firmaDWaehrung(QStringLiteral("EUR"));
            if (!eur)
                return ablehnen(edWaehrung_Primaer, QStringLiteral("Währung 'EUR' nicht gefunden!"));
            fWaehrungSek = eur->fID;
        } else {
            fWaehrungSek = waehrung->fID;
        }
    }
    fNationID = nation ? nation->fID : 0;
    fNationCode = nation ? nation->LCode().trimmed() : QString();
    fInlandNationID = inland->fID;
    fWaehrungPriID = waehrung->fID;
    return true;
}

void TfmFirmaD::DoOk()
{
    if (pruefen())
        TFormCustomDetail::DoOk();
}

void TfmFirmaD::Validate()
{
    dsDataSource->RestoreWoValidate();
    TFirma* f = Firma();
    f->fNation_ID = fNationID;
    f->SNation_Code(fNationCode);
    f->fInlandNation_ID = fInlandNationID;
    f->fWaehrung_Pri_ID = fWaehrungPriID;
    f->fWaehrung_Sek_ID = fWaehrungSek ? fWaehrungSek : fWaehrungPriID;
    f->fEinAus_Modus = cbEinAus_Modus->isChecked();
    if (f->fEinAus_Modus)
        f->fKoartIstSachkonto = true;
}

void TfmFirmaD::Save()
{
    TFirma* f = Firma();
    if (neuModus())
        f->fID = 0;
    TFormCustomDetail::Save();
    // The client's own copy and its home-country data follow the stored record.
    FreeFirmenStamm();
    CreateFirmenStamm();
    if (mandantInland)
        mandantInland->NeuLaden();
}

int TfmFirmaD::Zeigen(TDetailMode modus, bool checkOPZ)
{
    std::unique_ptr<TfmFirmaD> d(TFormBaseDetail::CreateForParent<TfmFirmaD>(nullptr, nullptr));
    d->FCheckOPZ = checkOPZ;
    int8_t k = 0;
    TBaseFirma::MakeKeyID(k, d->keyBuffer, 0);
    d->keyNo = uint8_t(k);
    return d->ShowData(modus);
}
