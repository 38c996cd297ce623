/*
 * Builds and drives the detail form for correcting one stored open item. Most edits are bound to
 * record fields through the data source; the payment kinds, the dunning block and the pickers are
 * filled in Load and written back in Save by hand. The due dates are worked out on a scratch copy
 * that takes the edits as typed, so they follow the input before anything is stored. Clearing the
 * item is a separate path: it needs a saved form, reads the item again, checks its conditions,
 * asks for date and mode and then hands over to the settlement booking.
 */
#include "app/booking/openitems/FOPHeaderEditorD.h"

#include "app/booking/openitems/FOPAusgleich4.h"
#include "app/booking/openitems/FOPHeaderD.h"
#include "app/booking/openitems/FSachkontoOPZusInfo.h"
#include "app/booking/openitems/OPAuswahl.h"
#include "app/settlement/OPAusgleich.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/InTransaction.h"
#include "base/forms/UiServices.h"

#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/values/SysFormat.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

// Starts empty, so OP_Ausgleich tests it before the call; calling an empty std::function would
// throw.
std::function<bool(QString&)> OPEditorBuchenErlaubt;

namespace {

// Two values stand for "no date", 0.0 and NullDateTime. Both have to be caught here, or a label
// would print a day that nobody entered.
bool opEditorDLeer(TDateTime d) { return d.Value() == 0.0 || d.Value() == NullDateTime; }

QString opEditorDDatum(TDateTime d) { return opEditorDLeer(d) ? QString() : FormatDateTime(QStringLiteral("dd.mm.yyyy"), d); }

} // namespace

// Load, Save and the signal handlers use the controls without null checks, so each control has to
// be created here, directly or through ratenAufbauen.
TfmOPHeaderEditorD::TfmOPHeaderEditorD(QWidget* owner) : TFormCustomDetail(owner)
{
    setObjectName(QStringLiteral("fmOPHeaderEditorD"));
    setWindowTitle(QStringLiteral("OP - Bearbeiten"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TOPHeader::StaticClass());

    auto* layout = new QVBoxLayout(pnClient);
    pcSeiten = new QTabWidget(pnClient);
    pcSeiten->setObjectName(QStringLiteral("pcSeiten"));
    layout->addWidget(pcSeiten);
    auto* seiteOP = new QWidget(pcSeiten);
    auto* seiteZusatz = new QWidget(pcSeiten);
    pcSeiten->addTab(seiteOP, QStringLiteral("OP"));
    pcSeiten->addTab(seiteZusatz, QStringLiteral("Zusatzdaten"));

    // Names a control, ties it to a record field and hands it back with its concrete type, so that
    // it can go straight into its member. The field name is plain text: a misspelt one still
    // compiles.
    auto bind = [this](auto* control, const char* field, const char* name) {
        control->setObjectName(QString::fromLatin1(name));
        control->Data()->SetDataSource(dsDataSource);
        control->Data()->SetFieldName(QString::fromLatin1(field));
        return control;
    };
    auto zahl = [&](QWidget* parent, const char* field, const char* name, int decimals, int digits) {
        auto* e = bind(new TMkNumericEdit(parent), field, name);
        e->SetDecimalLen(decimals);
        e->setMaxLength(digits);
        e->setMaximumWidth(90);
        return e;
    };
    auto text = [&](QWidget* parent, const char* field, const char* name, int len) {
        auto* e = bind(new TMkEdit(parent), field, name);
        e->setMaxLength(len);
        return e;
    };
    // Empty input has to be allowed, because an item may have no value date, default date or end
    // of a dunning block.
    auto datum = [&](QWidget* parent, const char* field, const char* name) {
        auto* e = bind(new TMkDateEditEx(parent), field, name);
        e->SetEmptyDate(true);
        return e;
    };
    auto label = [](QWidget* parent, const char* name) {
        auto* l = new QLabel(parent);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };

    auto* form = new QFormLayout(seiteOP);
    // The buddy makes the "&" letter of the caption jump to the control: Alt+V in "&Valuta Datum:"
    // puts the focus into edValuta.
    auto row = [](QFormLayout* f, QWidget* parent, const QString& caption, QWidget* control) {
        auto* l = new QLabel(caption, parent);
        l->setBuddy(control);
        f->addRow(l, control);
    };
    lbOP_Datum = label(seiteOP, "lbOP_Datum");
    form->addRow(QStringLiteral("OP-Datum:"), lbOP_Datum);
    lbKonto = label(seiteOP, "lbKonto");
    form->addRow(QStringLiteral("Konto:"), lbKonto);
    edOP_Nummer = text(seiteOP, "OP_Nummer", "edOP_Nummer", 20);
    row(form, seiteOP, QStringLiteral("OP-&Nummer:"), edOP_Nummer);
    edValuta = datum(seiteOP, "Valuta", "edValuta");
    row(form, seiteOP, QStringLiteral("&Valuta Datum:"), edValuta);
    edNettotage = zahl(seiteOP, "Nettotage", "edNettotage", 0, 3);
    row(form, seiteOP, QStringLiteral("&Zieltage:"), edNettotage);
    edSkontotage_1 = zahl(seiteOP, "Skontotage_1", "edSkontotage_1", 0, 3);
    row(form, seiteOP, QStringLiteral("&Skontotage 1:"), edSkontotage_1);
    edSkontoprozent_1 = zahl(seiteOP, "Skontoprozent_1", "edSkontoprozent_1", 2, 5);
    row(form, seiteOP, QStringLiteral("&%:"), edSkontoprozent_1);
    edSkontotage_2 = zahl(seiteOP, "Skontotage_2", "edSkontotage_2", 0, 3);
    row(form, seiteOP, QStringLiteral("Sk&ontotage 2:"), edSkontotage_2);
    edSkontoprozent_2 = zahl(seiteOP, "Skontoprozent_2", "edSkontoprozent_2", 2, 5);
    row(form, seiteOP, QStringLiteral("%:"), edSkontoprozent_2);
    lbFaellig_Skonto1 = label(seiteOP, "lbFaellig_Skonto1");
    form->addRow(QStringLiteral("Fällig Skonto 1:"), lbFaellig_Skonto1);
    lbFaellig_Skonto2 = label(seiteOP, "lbFaellig_Skonto2");
    form->addRow(QStringLiteral("Fällig Skonto 2:"), lbFaellig_Skonto2);
    lbFaellig_Netto = label(seiteOP, "lbFaellig_Netto");
    form->addRow(QStringLiteral("Fällig Netto:"), lbFaellig_Netto);
    cbSofortFaellig = bind(new TMkCheckBox(QStringLiteral("Sofort fällig"), seiteOP), "SofortFaellig", "cbSofortFaellig");
    form->addRow(QString(), cbSofortFaellig);
    cbUeberweisungssperre = bind(new TMkCheckBox(QStringLiteral("Überweisungssperre"), seiteOP), "Ueberweisungssperre",
                                 "cbUeberweisungssperre");
    form->addRow(QString(), cbUeberweisungssperre);
    edVerzugAb = datum(seiteOP, "VerzugAb", "edVerzugAb");
    row(form, seiteOP, QStringLiteral("Verzug &Datum:"), edVerzugAb);
    edVerzugEff = label(seiteOP, "edVerzugEff");
    form->addRow(QString(), edVerzugEff);
    edZahlungsreferenz = text(seiteOP, "Zahlungsreferenz", "edZahlungsreferenz", 35);
    row(form, seiteOP, QStringLiteral("Zahlungsreferenz:"), edZahlungsreferenz);
    meMahnlisteText = bind(new TMkMemo(seiteOP), "MahnlisteText", "meMahnlisteText");
    meMahnlisteText->setMaximumHeight(50);
    row(form, seiteOP, QStringLiteral("Zusatztext (z.B.: für OP-Liste, Mahnliste):"), meMahnlisteText);

    // Customer and vendor groups sit in the same form one above the other; Load shows exactly one
    // of them, depending on the kind of the item's account.
    gbKunde = new QWidget(seiteOP);
    gbKunde->setObjectName(QStringLiteral("gbKunde"));
    auto* kunde = new QFormLayout(gbKunde);
    kunde->setContentsMargins(0, 0, 0, 0);
    cbEinziehungssperre = bind(new TMkCheckBox(QStringLiteral("Einziehungssperre"), gbKunde), "Einziehungssperre",
                               "cbEinziehungssperre");
    kunde->addRow(QString(), cbEinziehungssperre);
    cbMahnsperre = new QComboBox(gbKunde);
    cbMahnsperre->setObjectName(QStringLiteral("cbMahnsperre"));
    row(kunde, gbKunde, QStringLiteral("&Mahnsperre:"), cbMahnsperre);
    edMahnstufe = zahl(gbKunde, "Mahnstufe", "edMahnstufe", 0, 2);
    row(kunde, gbKunde, QStringLiteral("Mahnst&ufe:"), edMahnstufe);
    cbMahnstufe_Fixieren = bind(new TMkCheckBox(QStringLiteral("Mahnstufe fixieren"), gbKunde), "Mahnstufe_Fixieren",
                                "cbMahnstufe_Fixieren");
    kunde->addRow(QString(), cbMahnstufe_Fixieren);
    edMahnsperreBis = datum(gbKunde, "MahnsperreBis", "edMahnsperreBis");
    row(kunde, gbKunde, QStringLiteral("Mahnsperre bis:"), edMahnsperreBis);
    form->addRow(gbKunde);
    // The kinds are enumeration ids: the lists are filled and written by hand (Load, Save).
    cbKU_Zahlart = new TMkOverComboBox(gbKunde);
    cbKU_Zahlart->setObjectName(QStringLiteral("cbKU_Zahlart"));
    // Goes to the top of the customer group, although the other rows of the group already exist.
    kunde->insertRow(0, QStringLiteral("Zahlart:"), cbKU_Zahlart);
    gbLieferant = new QWidget(seiteOP);
    gbLieferant->setObjectName(QStringLiteral("gbLieferant"));
    auto* lieferant = new QFormLayout(gbLieferant);
    lieferant->setContentsMargins(0, 0, 0, 0);
    cbLI_Zahlart = new TMkOverComboBox(gbLieferant);
    cbLI_Zahlart->setObjectName(QStringLiteral("cbLI_Zahlart"));
    lieferant->addRow(QStringLiteral("Zahlart:"), cbLI_Zahlart);
    // Takes the three combo boxes that have no field binding, so all of them must have been
    // created before this line. Load and Save reach them through this helper.
    fArten = std::make_unique<TOPArtenListen>(cbKU_Zahlart, cbLI_Zahlart, cbMahnsperre);
    form->addRow(gbLieferant);

    // Creates the instalment buttons and the label of the last dunning date, which ratenAnzeigen
    // fills at the end of Load.
    ratenAufbauen(seiteOP, form);
    nbOPAusgleich = new QPushButton(QStringLiteral("O&P-Ausgleich"), seiteOP);
    nbOPAusgleich->setObjectName(QStringLiteral("nbOPAusgleich"));
    form->addRow(QString(), nbOPAusgleich);
    ConnectGuarded(nbOPAusgleich, &QPushButton::clicked, [this] { nbOPAusgleichClick(); });

    auto* zusatz = new QFormLayout(seiteZusatz);
    // The index counts from 0, the fields from 1: i = 2 gives the field "Information_3", the
    // control "edInformation_3" and a length of 30, as does i = 3; the other six take 50
    // characters. The byte arrays are named variables so that their constData() stays valid during
    // the call.
    for (int i = 0; i < 8; ++i) {
        const QByteArray field = "Information_" + QByteArray::number(i + 1);
        const QByteArray name = "ed" + field;
        edInformation[i] = text(seiteZusatz, field.constData(), name.constData(), i == 2 || i == 3 ? 30 : 50);
        row(zusatz, seiteZusatz, QStringLiteral("Information %1:").arg(i + 1), edInformation[i]);
    }
    edNumerisch_1 = zahl(seiteZusatz, "Numerisch_1", "edNumerisch_1", 2, 16);
    row(zusatz, seiteZusatz, QStringLiteral("Numerisch 1:"), edNumerisch_1);
    edNumerisch_2 = zahl(seiteZusatz, "Numerisch_2", "edNumerisch_2", 2, 16);
    row(zusatz, seiteZusatz, QStringLiteral("Numerisch 2:"), edNumerisch_2);
    edBelegkennzeichen = text(seiteZusatz, "Belegkennzeichen", "edBelegkennzeichen", 1);
    row(zusatz, seiteZusatz, QStringLiteral("Belegkennzeichen:"), edBelegkennzeichen);
    // The account is asked for through a callback instead of being passed as a value, because it
    // belongs to whichever item is shown at the time of the call. Without a record the answer is
    // 0.
    fAuswahl = std::make_unique<TOPHeaderAuswahlFelder>(seiteOP, form, seiteZusatz, zusatz, [this] {
        TOPHeader* oph = OP_Header();
        return oph ? int32_t(oph->fKonto_ID) : int32_t(0);
    });
    // The pickers are written back by hand, so they report a change through this callback, which
    // marks the form as unsaved.
    fAuswahl->Geaendert = [this] { SetUnsaved(); };

    // Items are never removed here.
    nbDelete->setEnabled(false);
    miDelete->setEnabled(false);

    // These five edits are the ones probeFuellen takes over; an edit added there needs a
    // connection here too, or the due dates would lag behind it. editingFinished fires on Enter or
    // on leaving the field, so a half-typed date is not evaluated.
    for (TMkDateEditEx* e : {edValuta, edVerzugAb})
        connect(e, &QLineEdit::editingFinished, this, [this] { datenAnzeigen(); });
    for (TMkNumericEdit* e : {edNettotage, edSkontotage_1, edSkontotage_2})
        connect(e, &QLineEdit::editingFinished, this, [this] { datenAnzeigen(); });
    connect(cbMahnsperre, &QComboBox::currentIndexChanged, this, [this] { mahnsperreBisAnpassen(); });
    activeControls->activeAtChange = edOP_Nummer;
}

// Defined here and not in the header, because the unique_ptr members point to types that the
// header only declares; destroying them needs the full definitions.
TfmOPHeaderEditorD::~TfmOPHeaderEditorD() = default;

// The cast is unchecked and relies on the record class TOPHeader that the constructor gives the
// data source.
TOPHeader* TfmOPHeaderEditorD::OP_Header() const { return static_cast<TOPHeader*>(dsDataSource->GetDataRec()); }

// Decides by the kind of the account, read afresh. If there is no record or the account cannot be
// read, the answer is false, and Load then shows the vendor group.
bool TfmOPHeaderEditorD::istKunde() const
{
    TOPHeader* oph = OP_Header();
    TBaseKonto konto;
    return oph && OPLiesID(konto, oph->fKonto_ID) && konto.LKontoart_Nr() == kaKundenkonto;
}

// The base class comes first, because it provides the record and the bound edits that the rest
// reads.
void TfmOPHeaderEditorD::Load()
{
    TFormCustomDetail::Load();
    TOPHeader* oph = OP_Header();
    lbOP_Datum->setText(opEditorDDatum(oph->LOP_Datum()));
    TKonto konto;
    lbKonto->setText(OPLiesID(konto, oph->fKonto_ID) ? konto.LKtonr() + QLatin1Char(' ') + konto.LKurztext() : QString());
    const bool kunde = istKunde();
    gbKunde->setVisible(kunde);
    gbLieferant->setVisible(!kunde);
    fArten->Laden(*oph);
    // Has to follow fArten->Laden, which sets the dunning block. The call is needed although the
    // combo box has a handler, because Qt emits currentIndexChanged only when the index really
    // changes.
    mahnsperreBisAnpassen();
    fAuswahl->Laden(*oph);
    datenAnzeigen();
    ratenAnzeigen();
}

void TfmOPHeaderEditorD::mahnsperreBisAnpassen()
{
    // The list position is compared with the enumeration values directly, so the entries must stay
    // in the order of the enumeration. With nothing selected the index is -1 and the date is
    // disabled.
    const int ms = cbMahnsperre->currentIndex();
    edMahnsperreBis->setEnabled(ms == msAllgSperre || ms == msRahmenvereinbarung);
}

// Copies the whole record first and then lays the typed values over it. What is not overwritten,
// such as the OP date, therefore keeps the record's value, and the record itself stays untouched.
// The day fields are limited to three characters, at most 999, which fits into int16_t.
void TfmOPHeaderEditorD::probeFuellen(TOPHeader& probe)
{
    probe.Assign(OP_Header());
    probe.SValuta(edValuta->GetAsDateTime());
    probe.SVerzugAb(edVerzugAb->GetAsDateTime());
    probe.fNettotage = int16_t(edNettotage->GetAsCurrency().ToDouble());
    probe.fSkontotage_1 = int16_t(edSkontotage_1->GetAsCurrency().ToDouble());
    probe.fSkontotage_2 = int16_t(edSkontotage_2->GetAsCurrency().ToDouble());
}

// Display only: the results go into labels, nothing is written to the record. The guard covers an
// edit that is left while no record is loaded.
void TfmOPHeaderEditorD::datenAnzeigen()
{
    if (!OP_Header())
        return;
    TOPHeader probe;
    probeFuellen(probe);
    lbFaellig_Skonto1->setText(opEditorDDatum(probe.LFaellig_Skonto1()));
    lbFaellig_Skonto2->setText(opEditorDDatum(probe.LFaellig_Skonto2()));
    lbFaellig_Netto->setText(opEditorDDatum(probe.LFaellig_Netto()));
    edVerzugEff->setText(opEditorDDatum(TfmOPHeaderD::VerzugEffektiv(probe)));
}

// The hand-driven values must be in the record before the base class saves it, so that call comes
// last. The test below reads isEnabled(), which in Qt is also false when a parent widget is
// disabled: disabling gbKunde as a whole would make saving erase the date.
void TfmOPHeaderEditorD::Save()
{
    // A block date stays only with a block that has an end.
    if (!edMahnsperreBis->isEnabled())
        edMahnsperreBis->SetAsDateTime(TDateTime());
    fArten->Schreiben(*OP_Header());
    fAuswahl->Schreiben(*OP_Header());
    TFormCustomDetail::Save();
}

void TfmOPHeaderEditorD::FormShow()
{
    TFormCustomDetail::FormShow();
    edOP_Nummer->setFocus();
}

// Unsaved changes are settled first, because the clearing works on the item as stored and reads it
// again by its ID. If the item can no longer be read, nothing happens.
void TfmOPHeaderEditorD::nbOPAusgleichClick()
{
    if (!CheckSaved())
        return;
    TOPHeader oph;
    if (!OPLiesID(oph, OP_Header()->fID))
        return;
    if (OP_Ausgleich(oph)) {
        UiServices().MessageBox(QStringLiteral("OP wurde ausgeglichen!"), QStringLiteral("Hinweis"), 0);
        SetModalResult(mrOk);
        return;
    }
    // A false result does not mean that nothing was booked: the item may have been settled without
    // being marked paid. The form is therefore loaded again.
    Load();
}

// A missing right, a proposal or a missing fiscal year ends in an exception, while a refusal by
// the booking dialog shows its reason and returns false. Both the refusals and a cancelled date
// dialog come before the settlement is called.
bool TfmOPHeaderEditorD::OP_Ausgleich(TOPHeader& oph)
{
    if (!FibuInfo || !FibuInfo->IstFibuBenutzer())
        throw Exception(QStringLiteral("Bei den Berechtigungen des Benutzers muss \"Fibu\" ausgewählt sein!"));
    if (oph.LinZahlungsvorschlag())
        throw Exception(QStringLiteral("OP's die sich in einem Zahlungs-/Einziehungsvorschlag befinden können nicht zum "
                                       "Ausgleichen ausgewählt werden!"));
    QString msg;
    if (OPEditorBuchenErlaubt && !OPEditorBuchenErlaubt(msg)) {
        VtlMessageDlg(msg, mtInformation, mbOKOnly, 0);
        return false;
    }
    // Today and the classic mode stand only for an item without an account; otherwise the dialog
    // below supplies both values.
    TDateTime datum = TDateTime::FromDate(UiServices().Now().date());
    bool klassisch = true;
    if (oph.fKonto_ID != 0) {
        std::unique_ptr<TfmSachkontoOPZusInfo> info(TFormBase::CreateForm<TfmSachkontoOPZusInfo>(nullptr));
        info->SetPersonenkonto(true);
        const TbetragRec* offen = oph.LSummeOffen();
        // A negative open sum preselects the new mode: -50.00 ticks the box, 0.00 and 120.00 leave
        // it clear, as does a missing sum. The user can still change it, and the classic mode is
        // the opposite of the box.
        info->cbNewOPMode->setChecked(offen && offen->LBetragPrimaer() < Currency());
        if (info->ShowModal() != mrOk)
            return false;
        datum = info->Datum();
        klassisch = !info->cbNewOPMode->isChecked();
    }
    // Only the existence of the year counts; the returned object is dropped at once. The test has
    // to wait until the dialog has delivered the final date.
    if (!TBuchungsjahr::CreateByDate(datum))
        throw Exception(QStringLiteral("Buchungsjahr für ") + FormatDateTime(QStringLiteral("dd.mm.yyyy"), datum)
                        + QStringLiteral(" existiert nicht!"));
    // The callback sets up the settlement dialog: automatic closing is switched off and locked,
    // and the chosen mode is passed on.
    const bool ok = OPAusgleichMitAusgleichsbeleg(oph, datum, [klassisch](TfmOPAusgleich4& dlg) {
        dlg.cbAutoClose->setChecked(false);
        dlg.cbAutoClose->setEnabled(false);
        dlg.ClassicMode = klassisch;
    });
    if (!ok)
        return false;
    // The paid flag is taken from a fresh read, because oph was read before the booking. A
    // settlement that went through but left the item unpaid gives false.
    TOPHeader nachher;
    return OPLiesID(nachher, oph.fID) && nachher.fBezahlt;
}
