/*
 * Fills one grid row per document kind from a table of member pointers and carries the values
 * between a customer record and these rows. Load copies the caller's customer into the form's own
 * record and shows it; Save writes the rows to that record, then to the caller's customer, and
 * calls Uebernommen last. The print form of a row is the record in gewaehlt, while the text field
 * holds only its code. Typing can put the two out of step, and verlassen, called on leaving the
 * field and from Validate, brings them together again. SetfuerKunde has to come before Load, which
 * raises without a customer.
 */
#include "app/addresses/FKundeAusdruckeD.h"

#include "app/masterdata/FBaseStamm.h"
#include "app/printing/forms/FFormular.h"

#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/records/DMandantKlKunde.h"

#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSpinBox>

namespace {

// The document kinds in the order shown, with the list their forms belong to and the customer's
// fields; the last two kinds keep no copies and no medium.
struct TArt {
    const char* caption;
    // Suffix of the controls' object names: "Angebot" gives edFormularAngebot, lbHerkunftAngebot
    // and so on.
    const char* name;
    int16_t listenId;
    int32_t TBaseKunde::*formular;
    // Null for Gutschrift and Zahlschein, as is medium. The constructor, Load and Save decide on
    // both from the copies alone, so an entry must give both pointers or neither.
    int8_t TBaseKunde::*anzahl;
    int32_t TBaseKunde::*medium;
};

// The position of an entry is also its index in zeilen and, plus one, its grid row. The array has
// the fixed size kArten, so an entry too few would compile and leave null member pointers for Load
// to follow.
const TArt kArtenTabelle[TfmKundeAusdruckeD::kArten] = {
    {"Angebot", "Angebot", 2, &TBaseKunde::fAngebot_Formular_ID, &TBaseKunde::fDruckanz_Angebot, &TBaseKunde::fAusgabe_Angebot_ID},
    {"Auftrag", "Auftrag", 3, &TBaseKunde::fAuftrag_Formular_ID, &TBaseKunde::fDruckanz_Auftrag, &TBaseKunde::fAusgabe_Auftrag_ID},
    {"Lieferschein", "Lieferschein", 4, &TBaseKunde::fLiefers_Formular_ID, &TBaseKunde::fDruckanz_Liefersch,
     &TBaseKunde::fAusgabe_Liefersch_ID},
    {"Rechnung", "Rechnung", 5, &TBaseKunde::fRechnung_Formular_ID, &TBaseKunde::fDruckanz_Rechnung, &TBaseKunde::fAusgabe_Rechnung_ID},
    {"Gutschrift:", "Gutschrift", 6, &TBaseKunde::fGutschr_Formular_ID, nullptr, nullptr},
    {"Mahnung", "Mahnung", 11, &TBaseKunde::fMahnung_Formular_ID, &TBaseKunde::fDruckanz_Mahnung, &TBaseKunde::fAusgabe_Mahnung_ID},
    {" Zahlschein", "Zahlschein", 12, &TBaseKunde::fZahlsch_Formular_ID, nullptr, nullptr},
};

// Indexed by the number of the form's origin; anzeigen checks it against 0 to 2 before reading
// here.
const char* const kHerkunftTexte[] = {"Standard", "Global", "Spezifisch"};

// The stored copy count holds one signed byte: the control offers no more than it can keep.
constexpr int kMaxAnzahl = 127;

} // namespace

TfmKundeAusdruckeD::TfmKundeAusdruckeD(QWidget* owner) : TFormCustomDetail(owner)
{
    setObjectName(QStringLiteral("fmKundeAusdruckeD"));
    setWindowTitle(QStringLiteral("Ausdrucke"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TKunde::StaticClass());
    auto* g = new QGridLayout(pnClient);
    const QString kopf[] = {QString(), QStringLiteral("Druckformular:"), QStringLiteral("Herkunft"), QStringLiteral("Variante"),
                            QStringLiteral("Druckanzahl:"), QStringLiteral("Ausgabe")};
    for (int c = 0; c < 6; ++c)
        g->addWidget(new QLabel(kopf[c], pnClient), 0, c);
    for (int i = 0; i < kArten; ++i) {
        const TArt& a = kArtenTabelle[i];
        // The handlers below keep this reference. That holds because zeilen is an array inside the
        // form and its elements never move.
        TZeile& z = zeilen[i];
        const QString name = QString::fromLatin1(a.name);
        z.listenId = a.listenId;
        z.formular = new TMkSpeedEdit(pnClient);
        z.formular->setObjectName(QStringLiteral("edFormular") + name);
        z.formular->setMaxLength(5);
        // The pattern has to accept an empty text as well: QLineEdit emits editingFinished only
        // for acceptable input, and emptying the field is how a form is unassigned.
        z.formular->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), z.formular));
        auto* l = new QLabel(QString::fromLatin1(a.caption), pnClient);
        l->setBuddy(z.formular);
        g->addWidget(l, i + 1, 0);
        g->addWidget(z.formular, i + 1, 1);
        z.herkunft = new QLabel(pnClient);
        z.herkunft->setObjectName(QStringLiteral("lbHerkunft") + name);
        g->addWidget(z.herkunft, i + 1, 2);
        z.variante = new QLabel(pnClient);
        z.variante->setObjectName(QStringLiteral("lbVariante") + name);
        g->addWidget(z.variante, i + 1, 3);
        connect(z.formular, &QLineEdit::textEdited, this, [this] { SetDirtyData(true); });
        // The signal also comes when nothing was typed, for instance on merely tabbing through.
        // Only a modified text is looked up; anzeigen clears that mark after a successful look-up,
        // while a refused code keeps it and is tried again.
        connect(z.formular, &QLineEdit::editingFinished, this, [this, &z] {
            if (z.formular->isModified())
                TApplication::Instance().Guard(this, [this, &z] { verlassen(z); });
        });
        StammAuswahlTaste(z.formular, [this, &z] { Waehlen(z); });
        // For kinds without copies the two pointers stay null, which Load and Save test before
        // using them.
        if (!a.anzahl)
            continue;
        z.anzahl = new QSpinBox(pnClient);
        z.anzahl->setObjectName(QStringLiteral("seDruckanz") + name);
        z.anzahl->setRange(1, kMaxAnzahl);
        g->addWidget(z.anzahl, i + 1, 4);
        z.medium = new QComboBox(pnClient);
        z.medium->setObjectName(QStringLiteral("cbAusgabe") + name);
        // The position in this list is what LEnum and SEnum convert to and from the stored medium,
        // so the order must stay in step with EIDTDruckmedium.
        z.medium->addItems({QStringLiteral("Drucker"), QStringLiteral("Fax"), QStringLiteral("E-Mail")});
        g->addWidget(z.medium, i + 1, 5);
        connect(z.anzahl, &QSpinBox::valueChanged, this, [this] { SetDirtyData(true); });
        connect(z.medium, &QComboBox::activated, this, [this] { SetDirtyData(true); });
    }
    nbDelete->hide();
    activeControls->activeAtNew = zeilen[0].formular;
    activeControls->activeAtChange = zeilen[0].formular;
}

TfmKundeAusdruckeD::~TfmKundeAusdruckeD() = default;

TKunde* TfmKundeAusdruckeD::Kunde() const { return static_cast<TKunde*>(dsDataSource->GetDataRec()); }

int32_t TfmKundeAusdruckeD::sprache() const
{
    TBaseAdresse* a = Kunde()->LAdresse();
    // A customer without an address searches with language 0.
    return a ? a->fSprache_ID : 0;
}

void TfmKundeAusdruckeD::Load()
{
    // Nothing is read: the form works on the caller's customer as it stands.
    if (!fFuerKunde)
        throw Exception(QStringLiteral("Ausdrucke: kein Kunde"));
    // The rows work on this copy, so cancelling leaves the caller's customer as it was.
    Kunde()->Assign(fFuerKunde);
    TKunde* k = Kunde();
    for (int i = 0; i < kArten; ++i) {
        const TArt& a = kArtenTabelle[i];
        TZeile& z = zeilen[i];
        if (z.anzahl) {
            const int n = k->*a.anzahl;
            // A stored count of 0 or less is shown as 1, the lowest the control allows, and Save
            // then stores that 1.
            z.anzahl->setValue(n >= 1 ? n : 1);
            // With no medium stored the first entry, "Drucker", is shown, and Save stores its
            // value.
            z.medium->setCurrentIndex(k->*a.medium ? qklayout::LEnum(k->*a.medium, EIDTDruckmedium) : 0);
        }
        z.gewaehlt = TfmFormularB::Lies(k->*a.formular);
        anzeigen(z);
    }
}

// Shows what gewaehlt holds and empties all three fields when it is null, so gewaehlt must be set
// before the call.
void TfmKundeAusdruckeD::anzeigen(TZeile& z)
{
    const TFormular* f = z.gewaehlt.get();
    z.formular->setText(f ? QString::number(f->fCode) : QString());
    z.formular->setModified(false);
    const int h = f ? int(f->LHerkunft_Nr()) : -1;
    z.herkunft->setText(h >= 0 && h < 3 ? QString::fromLatin1(kHerkunftTexte[h]) : QString());
    z.variante->setText(f ? f->LVariante().trimmed() : QString());
}

// The origin searched is that of the form now assigned, or fhSpezifisch when the row has none. A
// text that is no number, an empty one included, gives null without a read.
std::unique_ptr<TFormular> TfmKundeAusdruckeD::Suchen(const TZeile& z, const QString& code) const
{
    bool zahl = false;
    const int32_t c = code.trimmed().toInt(&zahl);
    if (!zahl)
        return nullptr;
    // By list rather than by the list's category: the dunning letter and the payment slip have
    // no category among this program's lists, and a list's forms all carry the same one.
    const TFormularHerkunft herkunft = z.gewaehlt ? z.gewaehlt->LHerkunft_Nr() : fhSpezifisch;
    const int32_t spracheId = sprache();
    auto f = std::make_unique<TFormular>();
    f->GetPB()->SetStatusFilter({4, 9});
    // Two reads at most, the key with vorschlag false first and then with true; the first hit is
    // returned, so a match under false wins over one under true.
    for (bool vorschlag : {false, true}) {
        f->SetKeyListenIDVorschlagSpracheIDHerkunftCode(z.listenId, vorschlag, spracheId, herkunft, c);
        f->GetPB()->Curr();
        if (f->GetPB()->status() == 0)
            return f;
    }
    return nullptr;
}

void TfmKundeAusdruckeD::verlassen(TZeile& z)
{
    const QString t = z.formular->text().trimmed();
    if (t.isEmpty()) {
        // An emptied field is a valid entry: the form is dropped and Save will write 0 as its ID.
        z.gewaehlt.reset();
        anzeigen(z);
        return;
    }
    std::unique_ptr<TFormular> f = Suchen(z, t);
    if (!f) {
        // The text stays for correcting; saving refuses it until then.
        z.herkunft->clear();
        z.variante->clear();
        // The raise ends the method here, so gewaehlt keeps the former form beside the refused
        // text. Validate recognises this difference and raises again.
        EValidationViolation::CreateAndRaise(QStringLiteral("Druckformular '%1' ist nicht vorhanden.").arg(t), 0, z.formular);
    }
    z.gewaehlt = std::move(f);
    anzeigen(z);
}

void TfmKundeAusdruckeD::Waehlen(TZeile& z)
{
    if (!z.formular->isEnabled() || z.formular->isReadOnly())
        return;
    const int32_t spracheId = sprache();
    std::unique_ptr<TFormular> f =
        TfmFormularB::Waehlen(z.listenId, z.gewaehlt.get(), QRect(z.formular->mapToGlobal(QPoint(0, 0)), z.formular->size()), false,
                              [spracheId](TfmFormularB& b) { b.SetfuerSprache(spracheId); });
    // A cancelled choice leaves the row and the dirty state untouched.
    if (!f)
        return;
    z.gewaehlt = std::move(f);
    anzeigen(z);
    // Needed here because anzeigen sets the text from code, which does not emit textEdited.
    SetDirtyData(true);
}

void TfmKundeAusdruckeD::Validate()
{
    for (TZeile& z : zeilen) {
        const QString t = z.formular->text().trimmed();
        // An empty text must go with no form, any other with the form of exactly that code. With
        // form 12 assigned, "12" passes, while "012" goes to verlassen, which looks up 12 and
        // rewrites the field as "12".
        const bool passt = t.isEmpty() ? !z.gewaehlt : z.gewaehlt && QString::number(z.gewaehlt->fCode) == t;
        if (!passt)
            verlassen(z);
    }
}

void TfmKundeAusdruckeD::Save()
{
    TKunde* k = Kunde();
    for (int i = 0; i < kArten; ++i) {
        const TArt& a = kArtenTabelle[i];
        const TZeile& z = zeilen[i];
        // The ID comes from gewaehlt and the typed text is not read, so Validate has to run first.
        k->*a.formular = z.gewaehlt ? z.gewaehlt->fID : 0;
        if (z.anzahl) {
            // The cast loses nothing, as the control's range ends at 127.
            k->*a.anzahl = int8_t(z.anzahl->value());
            k->*a.medium = qklayout::SEnum(z.medium->currentIndex(), EIDTDruckmedium);
        }
    }
    // Copied back before Uebernommen runs, so that the handler finds the new settings in the
    // caller's customer.
    fFuerKunde->Assign(k);
    if (Uebernommen)
        Uebernommen();
}
