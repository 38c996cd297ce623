/*
 * Edits the header data of one open item together with its amount, in one of two modes. Load fills
 * the record either from a given item or with defaults, then the bound edits and the controls
 * served by hand. On OK, Validate brings the input back into the record and checks it. In saving
 * mode Save then writes the item and has its movements created; with nichtSpeichern set, DoOk
 * stops after the checks and the caller picks the result up from OP_Header. The amount is no field
 * of the header: it comes in through SetBetrag and goes out through EingegebenerBetrag.
 */
#include "app/booking/openitems/FOPHeaderD.h"
#include "app/booking/openitems/OPAuswahl.h"

#include "datamodel/posting/OPUtils.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/values/SysFormat.h"
#include "base/values/Validators.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace {

// Edits give the engine's empty date for an empty field, records 0.
bool opHeaderDLeer(TDateTime d) { return d.Value() == 0.0 || d.Value() == NullDateTime; }

// Both kinds of empty date give an empty text, so neither shows up as a real day.
QString opHeaderDDatum(TDateTime d) { return opHeaderDLeer(d) ? QString() : FormatDateTime(QStringLiteral("dd.mm.yyyy"), d); }

} // namespace

TfmOPHeaderD::TfmOPHeaderD(QWidget* owner) : TFormCustomDetail(owner)
{
    setObjectName(QStringLiteral("fmOPHeaderD"));
    setWindowTitle(QStringLiteral("OP-Header"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TOPHeader::StaticClass());

    // The columns stand side by side: the main form on the left, then those added by the helper
    // methods and the one handed to fAuswahl.
    auto* spalten = new QHBoxLayout(pnClient);
    auto* form = new QFormLayout;
    spalten->addLayout(form);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto row = [&](const QString& caption, QWidget* control) {
        auto* l = new QLabel(caption, pnClient);
        l->setBuddy(control);
        form->addRow(l, control);
    };
    // Ties a control to a field of the record and returns it with its own type, so the result can
    // go straight into the member. Controls that do not pass through here have to be loaded and
    // written by hand.
    auto bind = [this](auto* control, const char* field, const char* name) {
        control->setObjectName(QString::fromLatin1(name));
        control->Data()->SetDataSource(dsDataSource);
        control->Data()->SetFieldName(QString::fromLatin1(field));
        return control;
    };
    auto zahl = [&](const char* field, const char* name, int decimals, int digits) {
        auto* e = bind(new TMkNumericEdit(pnClient), field, name);
        e->SetDecimalLen(decimals);
        // The limit counts characters, separator included: six characters with two decimals leave
        // room for 100,00.
        e->setMaxLength(digits);
        e->setMaximumWidth(80);
        return e;
    };
    edOP_Datum = bind(new TMkDateEditEx(pnClient), "OP_Datum", "edOP_Datum");
    row(QStringLiteral("OP-&Datum:"), edOP_Datum);
    lbKonto = new QLabel(pnClient);
    lbKonto->setObjectName(QStringLiteral("lbKonto"));
    form->addRow(QStringLiteral("Konto:"), lbKonto);
    lbWaehrung = new QLabel(pnClient);
    lbWaehrung->setObjectName(QStringLiteral("lbWaehrung"));
    form->addRow(QStringLiteral("Währung:"), lbWaehrung);
    edOP_Nummer = bind(new TMkEdit(pnClient), "OP_Nummer", "edOP_Nummer");
    edOP_Nummer->setMaxLength(20);
    row(QStringLiteral("OP-&Nummer:"), edOP_Nummer);
    edNettotage = zahl("Nettotage", "edNettotage", 0, 3);
    row(QStringLiteral("&Zieltage:"), edNettotage);
    edSkontotage_1 = zahl("Skontotage_1", "edSkontotage_1", 0, 3);
    row(QStringLiteral("&Skontotage 1:"), edSkontotage_1);
    edSkontoprozent_1 = zahl("Skontoprozent_1", "edSkontoprozent_1", 2, 6);
    row(QStringLiteral("&%:"), edSkontoprozent_1);
    edSkontotage_2 = zahl("Skontotage_2", "edSkontotage_2", 0, 3);
    row(QStringLiteral("Sk&ontotage 2:"), edSkontotage_2);
    edSkontoprozent_2 = zahl("Skontoprozent_2", "edSkontoprozent_2", 2, 6);
    row(QStringLiteral("%:"), edSkontoprozent_2);
    edValuta = bind(new TMkDateEditEx(pnClient), "Valuta", "edValuta");
    // The value date and the default date may be left empty; VerzugEffektiv has a rule for each of
    // these cases.
    edValuta->SetEmptyDate(true);
    row(QStringLiteral("&Valuta Datum:"), edValuta);
    edVerzugAb = bind(new TMkDateEditEx(pnClient), "VerzugAb", "edVerzugAb");
    edVerzugAb->SetEmptyDate(true);
    row(QStringLiteral("&Verzug Datum:"), edVerzugAb);
    lbVerzugEffektiv = new QLabel(pnClient);
    lbVerzugEffektiv->setObjectName(QStringLiteral("lbVerzugEffektiv"));
    form->addRow(QString(), lbVerzugEffektiv);
    edZahlungsreferenz = bind(new TMkEdit(pnClient), "Zahlungsreferenz", "edZahlungsreferenz");
    edZahlungsreferenz->setMaxLength(35);
    row(QStringLiteral("Zahlungsreferenz:"), edZahlungsreferenz);
    meMahnlisteText = bind(new TMkMemo(pnClient), "MahnlisteText", "meMahnlisteText");
    meMahnlisteText->setMaximumHeight(60);
    row(QStringLiteral("Zusatztext (z.B.: für OP-Liste, Mahnliste):"), meMahnlisteText);
    // Payment kind and dunning of customers, payment kind of vendors: the one the account needs
    // shows. The lists hold enumeration ids: they are filled and written by hand (Load, Validate).
    auto auswahl = [](QWidget* parent, const char* name) {
        auto* cb = new TMkOverComboBox(parent);
        cb->setObjectName(QString::fromLatin1(name));
        return cb;
    };
    pnKunde = new QWidget(pnClient);
    auto* kunde = new QFormLayout(pnKunde);
    kunde->setContentsMargins(0, 0, 0, 0);
    cbKU_Zahlart = auswahl(pnKunde, "cbKU_Zahlart");
    kunde->addRow(QStringLiteral("Zahlart:"), cbKU_Zahlart);
    edMahnstufe = bind(new TMkNumericEdit(pnKunde), "Mahnstufe", "edMahnstufe");
    edMahnstufe->SetDecimalLen(0);
    edMahnstufe->setMaxLength(1);
    edMahnstufe->setMaximumWidth(40);
    auto* l = new QLabel(QStringLiteral("Mahnst&ufe:"), pnKunde);
    l->setBuddy(edMahnstufe);
    kunde->addRow(l, edMahnstufe);
    cbMahnsperre = auswahl(pnKunde, "cbMahnsperre");
    l = new QLabel(QStringLiteral("Mahnspe&rre"), pnKunde);
    l->setBuddy(cbMahnsperre);
    kunde->addRow(l, cbMahnsperre);
    form->addRow(pnKunde);
    pnLieferant = new QWidget(pnClient);
    auto* lieferant = new QFormLayout(pnLieferant);
    lieferant->setContentsMargins(0, 0, 0, 0);
    cbLI_Zahlart = auswahl(pnLieferant, "cbLI_Zahlart");
    lieferant->addRow(QStringLiteral("Zahlart:"), cbLI_Zahlart);
    // Takes the three boxes as they are, so they must have been created before.
    fArten = std::make_unique<TOPArtenListen>(cbKU_Zahlart, cbLI_Zahlart, cbMahnsperre);
    form->addRow(pnLieferant);
    akontoAufbauen(form);
    // Deliberately created without bind: the record has no such field, and the sign and the split
    // into parts are handled in Load and EingegebenerBetrag.
    edBetrag = new TMkNumericEdit(pnClient);
    edBetrag->setObjectName(QStringLiteral("edBetrag"));
    edBetrag->SetDecimalLen(2);
    row(QStringLiteral("&Betrag:"), edBetrag);
    zusatzfelderAufbauen(spalten);
    sachkontoAufbauen(spalten);
    {
        auto* vertreter = new QFormLayout;
        vertreter->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
        spalten->addLayout(vertreter);
        // The account is asked for when it is needed, since no record is loaded yet while the form
        // is being built; without a record the answer is 0.
        fAuswahl = std::make_unique<TOPHeaderAuswahlFelder>(pnClient, form, pnClient, vertreter, [this] {
            TOPHeader* oph = OP_Header();
            return oph ? int32_t(oph->fKonto_ID) : int32_t(0);
        });
    }

    // The effective default-interest date follows the dates it is made of.
    for (TMkDateEditEx* e : {edValuta, edVerzugAb})
        connect(e, &QLineEdit::editingFinished, this, [this] { verzugAnzeigen(); });
    connect(edNettotage, &QLineEdit::editingFinished, this, [this] { verzugAnzeigen(); });
    activeControls->activeAtNew = edOP_Nummer;
    activeControls->activeAtChange = edOP_Nummer;
}

TfmOPHeaderD::~TfmOPHeaderD() = default;

// The unchecked cast relies on the record class set in the constructor. The result can be null,
// which verzugAnzeigen tests for.
TOPHeader* TfmOPHeaderD::OP_Header() const { return static_cast<TOPHeader*>(dsDataSource->GetDataRec()); }

// Keeps a copy, so the caller's amount need not outlive the call.
void TfmOPHeaderD::SetBetrag(const TbetragRec& value) { fBetrag = std::make_unique<TbetragRec>(value); }

// Turns the entered figure back into a full amount record. With a negative OP_Vorzeichen an entry
// of 100 becomes -100; if the amount given was -200, the factor is 0.5 and its parts are halved.
std::unique_ptr<TbetragRec> TfmOPHeaderD::EingegebenerBetrag() const
{
    const Currency eingabe = edBetrag->GetAsCurrency();
    const Currency betrag = OP_Vorzeichen < 0 ? -eingabe : eingabe;
    auto b = fBetrag ? std::make_unique<TbetragRec>(*fBetrag) : std::make_unique<TbetragRec>();
    const Currency bisher = b->LBetragPrimaer();
    // An unchanged amount is returned as it was, which spares its parts a multiplication and any
    // rounding.
    if (bisher == betrag)
        return b;
    // A changed amount keeps the parts' proportions; an amount from nothing is one of the book.
    if (bisher != Currency()) {
        // The test above also keeps the division from running with a zero amount.
        b->Multiplikation(betrag.ToDouble() / bisher.ToDouble(), true);
    } else {
        // Without an earlier amount there are no proportions to keep, so all three parts get the
        // same figure.
        b->SetInternBetragPri(betrag);
        b->SetInternBetragEuro(betrag);
        b->SetInternBetragF(betrag);
    }
    return b;
}

// A default date entered on the item wins. Otherwise it is derived, for customer accounts only: a
// value date of 1 March, 30 days net and 5 days from the dunning kind give 5 April. If a link in
// the chain is missing, the result is an empty date.
TDateTime TfmOPHeaderD::VerzugEffektiv(TOPHeader& oph)
{
    if (!opHeaderDLeer(oph.LVerzugAb()))
        return oph.LVerzugAb();
    TBaseKonto konto;
    TBaseKunde kunde;
    TBaseMahnart mahnart;
    // The order matters: each read uses the id that the one before it delivered, and the first
    // failure skips the rest.
    if (!OPLiesID(konto, oph.fKonto_ID) || konto.LKontoart_Nr() != kaKundenkonto
        || !OPLiesID(kunde, konto.fKunde_Adresse_ID) || !OPLiesID(mahnart, kunde.fMahnart_ID)
        || opHeaderDLeer(oph.LValuta()))
        return TDateTime();
    return TDateTime(oph.LValuta().Value() + oph.fNettotage + mahnart.fVerzug_nach_Tagen);
}

void TfmOPHeaderD::verzugAnzeigen()
{
    TOPHeader* oph = OP_Header();
    if (!oph)
        return;
    // The shown dates count as entered: the record takes them before the date is derived.
    TOPHeader probe;
    // Works on a copy, so that merely leaving an edit does not change the record.
    probe.Assign(oph);
    probe.SVerzugAb(edVerzugAb->GetAsDateTime());
    probe.SValuta(edValuta->GetAsDateTime());
    // The edit takes at most three characters, so the number fits into 16 bits.
    probe.fNettotage = int16_t(edNettotage->GetAsCurrency().ToDouble());
    lbVerzugEffektiv->setText(opHeaderDDatum(VerzugEffektiv(probe)));
}

// Gives a new item its starting values, either from the account movement it is created for or from
// the account and currency set by the caller, with today's date.
void TfmOPHeaderD::neuInitialisieren(TOPHeader& oph)
{
    const TDateTime heute = TDateTime::Today();
    if (FuerKtoBew) {
        // The suffix keeps the item number tied to the document number: "4711" with the suffix
        // "-2" gives "4711-2".
        oph.SOP_Nummer(FuerKtoBew->LBelegnummer() + OPNummerZusatz);
        oph.fKonto_ID = FuerKtoBew->fKonto_ID;
        TBaseWaehrung w;
        // The item is switched to the secondary currency only if the movement's currency is marked
        // fEU_Waehrung, the setting asks for it and such a currency is set up. Each pointer is
        // tested before its use, so a missing one just keeps the movement's own currency.
        const bool nachEuro = OPLiesID(w, FuerKtoBew->fWaehrung_1_ID) && w.fEU_Waehrung && MandantDivEinstellung
                           && MandantDivEinstellung->LNurNochEuroOP() && mandantInland && mandantInland->Waehrung_Sekundaer();
        oph.fWaehrung_ID = nachEuro ? mandantInland->Waehrung_Sekundaer()->ID : int32_t(FuerKtoBew->fWaehrung_1_ID);
        oph.SOP_Datum(FuerKtoBew->LBelegdatum());
        oph.SValuta(FuerKtoBew->LBelegdatum());
    } else {
        oph.fKonto_ID = FuerKonto ? int32_t(FuerKonto->fID) : 0;
        oph.fWaehrung_ID = FuerWaehrung ? int32_t(FuerWaehrung->fID) : 0;
        oph.SOP_Datum(heute);
        oph.SValuta(heute);
    }
    TBaseKonto konto;
    if (OPLiesID(konto, oph.fKonto_ID))
        oph.SKonto(&konto);
    // Comes last, when the account, currency and dates are already in the record.
    oph.InitFromStammdaten(false);
}

void TfmOPHeaderD::Load()
{
    TOPHeader* oph = OP_Header();
    // With a given item the base Load and the defaults are both skipped; they would replace the
    // values the caller wants edited.
    if (nichtSpeichern && OPHeaderAlt) {
        oph->Assign(OPHeaderAlt);
    } else {
        TFormCustomDetail::Load();
        // Fetched again after the base Load, which may have put another record into the data
        // source.
        oph = OP_Header();
        oph->Init();
        neuInitialisieren(*oph);
    }
    sachkontoLaden(*oph);
    // Brings the record into the bound edits. It has to run before verzugAnzeigen at the end,
    // which reads the dates from the edits and not from the record.
    dsDataSource->Refresh();
    fArten->Laden(*oph);
    TBaseKonto konto;
    lbKonto->setText(OPLiesID(konto, oph->fKonto_ID) ? konto.LKtonr() : QString());
    fAuswahl->Laden(*oph);
    // An account that cannot be read counts as not being a customer, so the vendor panel shows.
    const bool istKunde = OPLiesID(konto, oph->fKonto_ID) && konto.LKontoart_Nr() == kaKundenkonto;
    pnKunde->setVisible(istKunde);
    pnLieferant->setVisible(!istKunde);
    // A ledger movement's item is paid by no bank and in no payment kind.
    const bool sachkontoBew = FuerKtoBew && FuerKtoBew->LKontoart_Nr() == kaSachkonto;
    for (QWidget* w : std::initializer_list<QWidget*> {fAuswahl->edHausbank, fAuswahl->edAdresse_Bank, pnKunde, pnLieferant})
        w->setEnabled(!sachkontoBew);
    // Overrides the choice made above: for a ledger movement neither panel stays visible.
    if (sachkontoBew) {
        pnKunde->hide();
        pnLieferant->hide();
    }
    TBaseWaehrung w;
    lbWaehrung->setText(OPLiesID(w, oph->fWaehrung_ID) ? w.LBezeichnung() : QString());
    const Currency betrag = fBetrag ? fBetrag->LBetragPrimaer() : Currency();
    // Shown with the sign turned for a negative OP_Vorzeichen, so -200 appears as 200;
    // EingegebenerBetrag turns it back.
    edBetrag->SetAsCurrency(OP_Vorzeichen < 0 ? -betrag : betrag);
    akontoFreigeben();
    verzugAnzeigen();
}

// A ledger posting starts in the field for the settlement account, other uses in the item number.
// The base runs first, so this choice of focus is the one that lasts.
void TfmOPHeaderD::FormShow()
{
    TFormCustomDetail::FormShow();
    (SachkontoBuchung ? static_cast<QWidget*>(edNeuerOPAusgleichskonto) : edOP_Nummer)->setFocus();
}

// Raises the message together with the control it concerns. Validate and DoOk rely on it not
// returning: the first failed check ends the whole step.
void TfmOPHeaderD::ablehnen(QWidget* control, const QString& text)
{
    EValidationViolation::CreateAndRaise(text, 0, control);
}

void TfmOPHeaderD::Validate()
{
    // The edits go into the record only: writing it is the saving mode's business.
    dsDataSource->RestoreWoValidate();
    TOPHeader* oph = OP_Header();
    // These two write the fields that are not bound to the data source. They run after the bound
    // edits have been taken over and before the checks, so that the record is complete by then.
    fAuswahl->Schreiben(*oph);
    fArten->Schreiben(*oph);
    // A number made up of blanks only counts as empty.
    if (oph->LOP_Nummer().trimmed().isEmpty())
        ablehnen(edOP_Nummer, QStringLiteral("OP-Nummer darf nicht leer sein!"));
    if (edBetrag->GetAsCurrency() == Currency())
        ablehnen(edBetrag, QStringLiteral("Betrag darf nicht 0 sein!"));
    akontoPruefen();
    sachkontoPruefen();
}

void TfmOPHeaderD::Save()
{
    TOPHeader* oph = OP_Header();
    // Nothing is written or booked in do-not-save mode, even if Save is reached.
    if (nichtSpeichern)
        return;
    dsDataSource->Save();
    const auto betrag = EingegebenerBetrag();
    if (FuerKtoBew) {
        // With an account movement given, the item's movements are created directly for it, and
        // the general route below is left out.
        ErstelleOPBewegungenDirekt(*oph, FuerKtoBew, betrag.get(), nullptr, nullptr, nullptr);
        if (istMitAkonto())
            akontoSteuerBuchen(*oph, *betrag);
        return;
    }
    int32_t id1 = 0, id2 = 0, id3 = 0, id4 = 0;
    // The result is kept because akontoAnBewegung needs it afterwards; the four ids are only
    // receivers for the call and are not used further.
    resultFindIt = ErstelleOPBewegungen(*oph, betrag.get(), nullptr, nullptr, nullptr, oph->LOP_Datum(),
                                        oph->LOP_Nummer(), FuerBelegart, nullptr, id1, id2, id3, id4, VorschlagsBewegungen, false);
    if (istMitAkonto())
        akontoAnBewegung(resultFindIt);
}

void TfmOPHeaderD::DoOk()
{
    if (!nichtSpeichern) {
        TFormCustomDetail::DoOk();
        return;
    }
    // Do-not-save: the edits go into the record and are checked; nothing is written.
    nbOk->setFocus(Qt::OtherFocusReason);
    // Moving the focus to the OK button makes the edit that was active finish its input, so
    // Validate sees the last entry too.
    Validate();
    dsDataSource->Restore();
    TOPHeader* oph = OP_Header();
    // Callers that look for duplicates themselves switch this off. Account, project number, item
    // number and date together must be new; the same number on another date is accepted.
    if (!noDuppCheck) {
        TOPHeader vorhanden;
        vorhanden.GetPB()->SetStatusFilter({4});
        vorhanden.SetKeyKontoIDProjektnummerOPNummerOPDatum(oph->fKonto_ID, oph->LProjektnummer(), oph->LOP_Nummer(),
                                                            oph->LOP_Datum());
        vorhanden.GetPB()->Curr();
        if (vorhanden.GetPB()->status() == 0)
            ablehnen(edOP_Nummer, QStringLiteral("Es existiert bereits ein OP mit dieser Nummer/Datum!"));
    }
    // Reached only if no check has raised, so a rejected entry leaves the dialog open.
    SetModalResult(mrOk);
}
