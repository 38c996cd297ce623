/*
 * Offers the dialogs for levy codes, a detail form and a list, and a modal dialog for the levies
 * of VAT periods with six lines per period. UVASelbstbemessungAbfragen hands in the office, the
 * month range and the calculation, then calls InitFormular, which copies the stored periods into
 * uvaList. Edits stay in the widgets and in these copies: zeigen swaps the lines of the period on
 * screen, SummenNeu recomputes totals and enabled fields after changes. Speichern writes the
 * copies in one transaction and passes the credit's use to the calculation. fLaden silences the
 * handlers while code fills the fields.
 */
#include "app/vat/forms/FUVASelbstbemessung.h"

#include "app/vat/UVABerechnung.h"
#include "app/vat/forms/FFinanzamt.h"
#include "app/vat/forms/UVADialogKnoepfe.h"
#include "app/masterdata/FBank.h"

#include "base/controls/CCtrls.h"
#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "base/utils/UIDNRPruefen.h"
#include "base/values/Validators.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlKennzahlen.h"
#include "datamodel/records/DMandantKlUVAKopf.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDate>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// Short code of the chamber levy. InitFormular needs it twice: to find the code's record and to
// recognise a line that already carries this levy.
const QString kSbKU = QStringLiteral("KU");

// Reads a record by its ID into r and tells whether it was found. An ID of 0 stands for no
// reference and is answered without a read. Callers must test the result before they use r.
template <class T>
bool sbLesen(T& r, int32_t id)
{
    if (id == 0)
        return false;
    r.GetPB()->SetStatusFilter({4, 9});
    r.SetKeyID(id);
    r.GetPB()->Curr();
    return r.GetPB()->status() == 0;
}

// Looks a code up as the user types it: blanks around it and lower case do not matter, so " ku"
// finds "KU". A code marked as deleted counts as not found, while sbLesen makes no such test; a
// line saved earlier with that code can therefore still show its text.
bool sbKennzeichenNachCode(TBaseSelbstbemkennzeichen& k, const QString& code)
{
    if (code.trimmed().isEmpty())
        return false;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyShort(code.trimmed().toUpper());
    k.GetPB()->Curr();
    return k.GetPB()->status() == 0 && !k.fGeloescht;
}

// Gives an empty string for ID 0 or an unreadable record, so a comparison with a real code simply
// fails.
QString sbKennzeichenCode(int32_t id)
{
    TBaseSelbstbemkennzeichen k;
    return sbLesen(k, id) ? k.LShort().trimmed() : QString();
}

bool sbLeer(TDateTime d) { return UVADatumLeer(d); }

// Common look of the amount fields. They accept a sign and show zero; nurLesen is for the totals
// that SummenNeu computes.
TCustomNumericEdit* sbBetragsfeld(QWidget* parent, const QString& name, bool nurLesen)
{
    auto* e = new TCustomNumericEdit(parent);
    e->setObjectName(name);
    e->SetDecimalLen(2);
    e->SetSigned(true);
    e->SetPunctuated(true);
    e->SetShowZero(true);
    e->setReadOnly(nurLesen);
    return e;
}

QLineEdit* sbTextfeld(QWidget* parent, const QString& name, int laenge)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(laenge);
    return e;
}

// The office's per-year data decide; none known counts as monthly.
bool sbMonatlich(THausfinanzamt& hf, const QDate& tag)
{
    // The year's data are picked by the date, so the answer can differ between periods of one
    // office. InitFormular therefore asks again for each period with its first day.
    TBaseHausfinanzamtBJ* bj = hf.BJDaten(TDateTime::FromDate(tag));
    return !bj || bj->fUVA_Art_ID == -1 || bj->LUVA_Art_Nr() == uaMonatlich;
}

} // namespace

// ---------------------------------------------------------------- levy codes

TfmSelbstbemD::TfmSelbstbemD(QWidget* owner) : TFormBaseGeloeschtD(owner)
{
    setObjectName(QStringLiteral("fmSelbstbemD"));
    setWindowTitle(QStringLiteral("Selbstbemessungskennzeichen"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TSelbstbemkennzeichen::StaticClass());
    auto* f = new QFormLayout(pnClient);
    edShort = StammTextFeld<TMkEdit>(this, f, "Short", "edShort", "&Code:", 5, true);
    edText = StammTextFeld<TMkEdit>(this, f, "Text", "edText", "&Beschreibung:", 50);
    edXMLCode = StammTextFeld<TMkEdit>(this, f, "XMLCode", "edXMLCode", "&XML Code:", 5, true);
    cbXMLNull = StammHaken(this, f, "XMLNull", "cbXMLNull", "Betrag darf Null sein");
    cbXMLNegativ = StammHaken(this, f, "XMLNegativ", "cbXMLNegativ", "Betrag darf negativ sein");
    cbIntern = StammHaken(this, f, "Intern", "cbIntern", "Intern");
    // The locks depend on the record just loaded, so sperren runs after the inherited handler and
    // again after each refresh.
    dsDataSource->onAfterRefresh = TNotifyEvent(this, this, [this](QObject* s) {
        TFormCustomDetail::dsDataSourceAfterRefresh(s);
        sperren();
    });
    activeControls->activeAtNew = edShort;
    activeControls->activeAtChange = edText;
    resize(420, 240);
}

void TfmSelbstbemD::Load()
{
    TFormBaseGeloeschtD::Load();
    // A code copied from another one is the user's own: neither standard nor deleted.
    if (mode() == dmModel)
        if (auto* k = static_cast<TBaseSelbstbemkennzeichen*>(dsDataSource->GetDataRec())) {
            k->fIntern = false;
            k->fGeloescht = false;
            // Brings the cleared marks into the controls. The refresh handler then calls sperren
            // again, which now finds fIntern unset and opens the fields of the copy.
            dsDataSource->Refresh();
        }
}

// Locks the fields of a standard code for ordinary users. With fIntern set and InternerAdmin off,
// frei is false; without a record, or with a user's own code, the fields are open.
void TfmSelbstbemD::sperren()
{
    auto* k = static_cast<TBaseSelbstbemkennzeichen*>(dsDataSource->GetDataRec());
    const bool frei = InternerAdmin || !k || !k->fIntern;
    for (QWidget* w : std::initializer_list<QWidget*> {edShort, edText, edXMLCode, cbXMLNull, cbXMLNegativ})
        w->setEnabled(frei);
    // The mark itself is reserved for the internal administrator even on a user's own code.
    // Otherwise a user could turn a code into a standard one and lock it against further changes.
    cbIntern->setEnabled(InternerAdmin);
}

TfmSelbstbemB::TfmSelbstbemB(QWidget* owner) : TFormBaseGeloeschtB(owner)
{
    setObjectName(QStringLiteral("fmSelbstbemB"));
    setWindowTitle(QStringLiteral("Selbstbemessungskennzeichen"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TSelbstbemkennzeichen::StaticClass());
    lvData->AddColumn(QStringLiteral("Code"), 60, taLeftJustify, QStringLiteral("Short"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Beschreibung"), 240, taLeftJustify, QStringLiteral("Text"), dsDataSource);
    lvData->AddColumn(QStringLiteral("XML Code"), 70, taLeftJustify, QStringLiteral("XMLCode"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Null"), 40, taLeftJustify, QStringLiteral("XMLNull"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Negativ"), 50, taLeftJustify, QStringLiteral("XMLNegativ"), dsDataSource);
    // Shows the two flags as J or N. The column numbers count from 0 in the order of the AddColumn
    // calls above, so a column inserted before "Null" or "Negativ" means changing 3 and 4 here
    // too.
    lvData->onGetText = TGetTextEvent(this, this, [](QObject*, void* instance, int col, QString& text) {
        if (col != 3 && col != 4)
            return;
        // The void pointer goes back to TRecord first and from there to the code's class. The
        // unchecked cast relies on SetRecClass having fixed the record class of this list.
        auto* k = static_cast<TBaseSelbstbemkennzeichen*>(static_cast<TRecord*>(instance));
        text = (col == 3 ? bool(k->fXMLNull) : bool(k->fXMLNegativ)) ? QStringLiteral("J") : QStringLiteral("N");
    });
    lvData->Loaded();
    // In the order of the codes.
    int8_t k = 0;
    TKeyBuffer key {};
    // Called for the key number it puts into k, which SetKeyNo needs. The key built from the empty
    // code is not used.
    TBaseSelbstbemkennzeichen::MakeKeyShort(k, key, QString());
    SetKeyNo(k);
    resize(520, 340);
}

// Stops the deletion of a standard code by throwing, after the inherited checks have passed. In
// the internal-administrator mode standard codes may go as well.
void TfmSelbstbemB::ValidateDelete(TRecord* record)
{
    TFormBaseGeloeschtB::ValidateDelete(record);
    if (auto* k = dynamic_cast<TBaseSelbstbemkennzeichen*>(record); k && k->fIntern && !InternerAdmin)
        throw EValidationViolation(QStringLiteral("Standard Selbstbemessungskennzeichen ") + k->LShort().trimmed()
                                   + QStringLiteral(" kann nicht gelöscht werden!"));
}

// ---------------------------------------------------------------- the levies of the periods

TfmUvaSelbstbemessungD::TfmUvaSelbstbemessungD(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmUvaSelbstbemessungD"));
    setWindowTitle(QStringLiteral("Selbstbemessungsabgaben"));
    auto* v = new QVBoxLayout(this);
    auto* kopf = new QHBoxLayout;
    auto* lbPeriode = new QLabel(QStringLiteral("&Periode:"), this);
    cbPeriode = new QComboBox(this);
    cbPeriode->setObjectName(QStringLiteral("cbPeriode"));
    lbPeriode->setBuddy(cbPeriode);
    kopf->addWidget(lbPeriode);
    kopf->addWidget(cbPeriode, 1);
    v->addLayout(kopf);

    auto* g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("Code"), this), 0, 0);
    g->addWidget(new QLabel(QStringLiteral("Beschreibung"), this), 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Betrag"), this), 0, 2);
    g->addWidget(new QLabel(QStringLiteral("Von"), this), 0, 3);
    g->addWidget(new QLabel(QStringLiteral("Bis"), this), 0, 4);
    for (int i = 0; i < 6; ++i) {
        // Line i sits in grid row i + 1, below the headings, and its object names end in i + 1.
        // pruefen counts the same way in its messages, so zeilen[0] is "Zeile 1" for the user.
        TZeile& z = zeilen[i];
        const QString n = QString::number(i + 1);
        z.edKennz = sbTextfeld(this, QStringLiteral("edKennz") + n, 5);
        z.lbText = new QLabel(this);
        z.lbText->setObjectName(QStringLiteral("lbText") + n);
        z.edBetrag = sbBetragsfeld(this, QStringLiteral("edBetrag") + n, false);
        z.edVon = new TDateEdit(this);
        z.edVon->setObjectName(QStringLiteral("edVon") + n);
        z.edVon->SetEmptyDate(true);
        z.edBis = new TDateEdit(this);
        z.edBis->setObjectName(QStringLiteral("edBis") + n);
        z.edBis->SetEmptyDate(true);
        g->addWidget(z.edKennz, i + 1, 0);
        g->addWidget(z.lbText, i + 1, 1);
        g->addWidget(z.edBetrag, i + 1, 2);
        g->addWidget(z.edVon, i + 1, 3);
        g->addWidget(z.edBis, i + 1, 4);
        // textEdited fires for typing but not for setText, so changing the text to upper case here
        // does not call the handler again.
        connect(z.edKennz, &QLineEdit::textEdited, this, [e = z.edKennz](const QString& t) {
            if (t != t.toUpper())
                e->setText(t.toUpper());
        });
        // The code is resolved when the field is left or Enter is pressed, not with every
        // keystroke. Until then kennzID still holds the previous code of the line.
        connect(z.edKennz, &QLineEdit::editingFinished, this, [this, i] { kennzeichenVerlassen(i); });
        StammAuswahlTaste(z.edKennz, [this, i] { kennzeichenWaehlen(i); });
        // textChanged also fires when code sets the amount. SummenNeu relies on fLaden to ignore
        // this while a period is being loaded.
        connect(z.edBetrag, &QLineEdit::textChanged, this, [this] { SummenNeu(); });
    }
    v->addLayout(g);
    auto* summe = new QHBoxLayout;
    summe->addWidget(new QLabel(QStringLiteral("Selbstbemessungsabgaben Summe AS30:"), this));
    edSumme = sbBetragsfeld(this, QStringLiteral("edSumme"), true);
    summe->addWidget(edSumme);
    nbZuruecksetzen = new QPushButton(QStringLiteral("Zurücksetzen"), this);
    nbZuruecksetzen->setObjectName(QStringLiteral("nbZuruecksetzen"));
    summe->addWidget(nbZuruecksetzen);
    v->addLayout(summe);
    // Empties the lines of the period on screen but passes over a locked one, so the handed-in
    // chamber levy survives the reset.
    connect(nbZuruecksetzen, &QPushButton::clicked, this, [this] {
        for (int i = 0; i < 6; ++i)
            if (zeilen[i].edKennz->isEnabled())
                zeileLeeren(i);
        SummenNeu();
    });

    auto* t = new QGridLayout;
    lbU30 = new QLabel(this);
    lbU30->setObjectName(QStringLiteral("lbU30"));
    edU30 = sbBetragsfeld(this, QStringLiteral("edU30"), true);
    lbGesamt = new QLabel(this);
    lbGesamt->setObjectName(QStringLiteral("lbGesamt"));
    edGesamt = sbBetragsfeld(this, QStringLiteral("edGesamt"), true);
    t->addWidget(lbU30, 0, 0);
    t->addWidget(edU30, 0, 1);
    t->addWidget(lbGesamt, 1, 0);
    t->addWidget(edGesamt, 1, 1);
    cbIchUebermittle = new QCheckBox(QStringLiteral("Ich übermittle Rechnungen (Kopien von Rechnungen)"), this);
    cbIchUebermittle->setObjectName(QStringLiteral("cbIchUebermittle"));
    cbU31 = new QCheckBox(QStringLiteral("Ich beantrage die Verwendung des Überschusses zur Abdeckung von Abgaben"), this);
    cbU31->setObjectName(QStringLiteral("cbU31"));
    t->addWidget(cbIchUebermittle, 2, 0, 1, 2);
    t->addWidget(cbU31, 3, 0, 1, 2);
    cbGuthaben = new QCheckBox(QStringLiteral("Guthaben am Finanzamtkonto:"), this);
    cbGuthaben->setObjectName(QStringLiteral("cbGuthaben"));
    edGuthaben = sbBetragsfeld(this, QStringLiteral("edGuthaben"), false);
    t->addWidget(cbGuthaben, 4, 0);
    t->addWidget(edGuthaben, 4, 1);
    t->addWidget(new QLabel(QStringLiteral("Rückzahlungsbetrag:"), this), 5, 0);
    edRueckBetrag = sbBetragsfeld(this, QStringLiteral("edRueckBetrag"), true);
    t->addWidget(edRueckBetrag, 5, 1);
    cbUmbuchung = new QCheckBox(QStringLiteral("Umbuchung/Überrechnung"), this);
    cbUmbuchung->setObjectName(QStringLiteral("cbUmbuchung"));
    t->addWidget(cbUmbuchung, 6, 0, 1, 2);
    t->addWidget(new QLabel(QStringLiteral("Finanzamtnummer:"), this), 7, 0);
    edUmbFANummer = sbTextfeld(this, QStringLiteral("edUmbFANummer"), 5);
    t->addWidget(edUmbFANummer, 7, 1);
    t->addWidget(new QLabel(QStringLiteral("Steuernummer:"), this), 8, 0);
    edUmbSteuernummer = sbTextfeld(this, QStringLiteral("edUmbSteuernummer"), 30);
    t->addWidget(edUmbSteuernummer, 8, 1);
    lbUmbPruefung = new QLabel(this);
    lbUmbPruefung->setObjectName(QStringLiteral("lbUmbPruefung"));
    t->addWidget(lbUmbPruefung, 9, 0, 1, 2);
    cbRueckzahlung = new QCheckBox(QStringLiteral("Rückzahlung des durch den Überschuss entstandenen Guthabens auf"), this);
    cbRueckzahlung->setObjectName(QStringLiteral("cbRueckzahlung"));
    t->addWidget(cbRueckzahlung, 10, 0, 1, 2);
    // The table holds the addresses of the member pointers, so the loop below can create the
    // fields and store them in the members. Both arrays must keep the same order, since entry i of
    // one gives the label and entry i of the other the name and length.
    const std::array<std::pair<QString, QLineEdit**>, 4> bank {{{QStringLiteral("BIC:"), &edRueckBIC},
                                                               {QStringLiteral("Bank:"), &edRueckBank},
                                                               {QStringLiteral("IBAN:"), &edRueckIBAN},
                                                               {QStringLiteral("Empfängername:"), &edRueckName}}};
    const std::array<std::pair<QString, int>, 4> namen {{{QStringLiteral("edRueckBIC"), 11},
                                                        {QStringLiteral("edRueckBank"), 50},
                                                        {QStringLiteral("edRueckIBAN"), 35},
                                                        {QStringLiteral("edRueckName"), 37}}};
    for (int i = 0; i < 4; ++i) {
        *bank[i].second = sbTextfeld(this, namen[i].first, namen[i].second);
        // The four bank fields follow the checkbox in row 10 and take the grid rows 11 to 14.
        t->addWidget(new QLabel(bank[i].first, this), 11 + i, 0);
        t->addWidget(*bank[i].second, 11 + i, 1);
    }
    v->addLayout(t);
    StammAuswahlTaste(edRueckBIC, [this] { bankWaehlen(); });
    StammAuswahlTaste(edUmbFANummer, [this] { finanzamtWaehlen(); });
    // The two ways of a credit exclude each other.
    connect(cbUmbuchung, &QCheckBox::toggled, this, [this](bool an) {
        // Clearing the other box fires its own toggled signal with false, which just recomputes
        // the totals. The two handlers therefore cannot keep switching each other.
        if (an)
            cbRueckzahlung->setChecked(false);
        SummenNeu();
    });
    connect(cbRueckzahlung, &QCheckBox::toggled, this, [this](bool an) {
        if (an)
            cbUmbuchung->setChecked(false);
        SummenNeu();
    });
    connect(cbGuthaben, &QCheckBox::toggled, this, [this](bool an) {
        // Without the tick the typed credit is dropped, so ticking the box again starts from zero.
        if (!an)
            edGuthaben->SetAsCurrency(Currency());
        SummenNeu();
    });
    connect(edGuthaben, &QLineEdit::textChanged, this, [this] { SummenNeu(); });
    connect(edUmbFANummer, &QLineEdit::textChanged, this, [this] { steuernummerPruefen(); });
    connect(edUmbSteuernummer, &QLineEdit::textChanged, this, [this] { steuernummerPruefen(); });
    connect(cbPeriode, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Filling and clearing the box in InitFormular changes its index too. Those signals must
        // not reach zeigen, which would write the fields into a period before they were loaded;
        // InitFormular calls zeigen itself when it is done.
        if (fLaden)
            return;
        TApplication::Instance().Guard(this, [this, index] { zeigen(index); });
    });

    UVADialogKnoepfe(this, v, QStringLiteral("miSpeichern"), QStringLiteral("Speichern"), [this] { Speichern(); }, nbOk, nbAbbrechen);
    resize(640, 620);
}

TfmUvaSelbstbemessungD::~TfmUvaSelbstbemessungD() = default;

// Takes its own copy of the office, so the dialog does not depend on the caller's object. A null
// pointer leaves the present office unchanged.
void TfmUvaSelbstbemessungD::SetHausfinanzamt(const THausfinanzamt* hf)
{
    if (!hf)
        return;
    fHausfinanzamt = std::make_unique<THausfinanzamt>();
    fHausfinanzamt->Assign(const_cast<THausfinanzamt*>(hf));
}

// Keeps a copy of the amount. Null removes a levy handed in earlier, and InitFormular then locks
// no line.
void TfmUvaSelbstbemessungD::SetKammerumlage(const TbetragRec* betrag)
{
    fKammerumlage = betrag ? betrag->CreateCopy() : nullptr;
}

// Loads the periods and fills the dialog. Office, chamber levy, month range and calculation must
// be set before. On false no period was found and the form has already closed itself with
// mrCancel, so the caller must not show it.
bool TfmUvaSelbstbemessungD::InitFormular()
{
    fLaden = true;
    uvaList.clear();
    cbPeriode->clear();
    // With -1 the first call of zeigen writes nothing back. An index left from an earlier run
    // would put the old field contents into a freshly loaded period.
    oldIndex = -1;
    fDisabledIdx = fDisabledLine = -1;
    TBaseSelbstbemkennzeichen ku;
    const bool kuDa = sbKennzeichenNachCode(ku, kSbKU);
    if (fHausfinanzamt) {
        TBaseNation nation;
        int32_t nationWaehrung = sbLesen(nation, fHausfinanzamt->fNation_ID) ? int32_t(nation.fWaehrung_ID) : 0;
        // A nation without a currency files in the books' currency, as the return computes it;
        // a period record without a currency could hold no amount the user enters.
        if (nationWaehrung == 0 && mandantInland)
            nationWaehrung = mandantInland->WaehrungPrimaerID();
        TUVA u;
        u.GetPB()->SetStatusFilter({4, 9});
        u.SetKeyPeriode(fHausfinanzamt->fID, fvonMonat);
        // Walks the periods of the office from fvonMonat on in key order and stops at the first
        // record of another office or beyond fbisMonat.
        for (u.GetPB()->Get(9); u.GetPB()->status() == 0 && int32_t(u.fHausfinanzamt_ID) == int32_t(fHausfinanzamt->fID)
                                && int32_t(u.fMwst_Periode) <= fbisMonat;
             u.GetPB()->Next()) {
            // A period is year times 100 plus month: 202403 divided by 100 gives the year 2024,
            // the remainder is month 3.
            const int32_t p = u.fMwst_Periode;
            const int monat = p % 100;
            // For an office that does not file monthly, just the months divisible by 3 are kept:
            // 202403 stays, 202402 is skipped.
            if (!sbMonatlich(*fHausfinanzamt, QDate(p / 100, monat, 1)) && monat % 3 != 0)
                continue;
            // u is overwritten by the next read, so the list needs a copy of its own. The currency
            // is set on that copy and reaches the database with Speichern at the earliest.
            auto kopie = std::make_unique<TUVA>();
            kopie->Assign(&u);
            if (nationWaehrung != 0)
                UVASatzWaehrungSetzen(*kopie, nationWaehrung);
            // Entry and copy are added together, so an index of cbPeriode is also the index in
            // uvaList. Sorting or filtering one of them alone would write levies into the wrong
            // period.
            cbPeriode->addItem(QStringLiteral("%1.%2").arg(monat).arg(p / 100));
            uvaList.push_back(std::move(kopie));
        }
    }
    if (uvaList.empty()) {
        fLaden = false;
        SetModalResult(mrCancel);
        close();
        return false;
    }
    // The handed-in chamber levy goes into the last period: onto its line, else the first free one.
    if (fKammerumlage && kuDa && UVAWert(fKammerumlage.get()) != Currency()) {
        TUVA& letzte = *uvaList.back();
        // UVASatzZeilen gives pointers into the record, so writing through s changes the copy in
        // uvaList directly.
        auto s = UVASatzZeilen(letzte);
        int zeile = -1;
        for (int i = 0; i < 6 && zeile < 0; ++i)
            if (*s[i].kennz != 0 && sbKennzeichenCode(*s[i].kennz) == kSbKU)
                zeile = i;
        for (int i = 0; i < 6 && zeile < 0; ++i)
            if (*s[i].kennz == 0)
                zeile = i;
        // If the six lines are all taken by other codes, zeile is still -1: nothing is entered and
        // no line gets locked.
        if (zeile >= 0) {
            const int32_t p = letzte.fMwst_Periode;
            const QDate bis(p / 100, p % 100, 1);
            *s[zeile].kennz = ku.fID;
            // The amount replaces what the line held before, so opening the dialog again for the
            // same period does not add the levy twice.
            UVASatzBetragSchreiben(letzte, UVASatzGruppe(zeile), UVAWert(fKammerumlage.get()));
            // The levy spans three months, written with the first day of the first and of the last
            // one. For period 202403 this gives 1 January 2024 as start and 1 March 2024 as end.
            qklayout::SDate(*s[zeile].von, TDateTime::FromDate(bis.addMonths(-2)));
            qklayout::SDate(*s[zeile].bis, TDateTime::FromDate(bis));
            // Remembers which line of which period is locked. zeigen compares both, so the same
            // line number in another period can still be edited.
            fDisabledIdx = int(uvaList.size()) - 1;
            fDisabledLine = zeile;
        }
    }
    // The index is set while fLaden still holds and the signal is ignored. zeigen follows after
    // the flag is cleared, because its closing SummenNeu would otherwise return at once.
    cbPeriode->setCurrentIndex(int(uvaList.size()) - 1);
    fLaden = false;
    zeigen(cbPeriode->currentIndex());
    // The credit and its instructions are carried over from the period printed, where the last
    // save left them.
    if (mitBerechnung()) {
        TUVA& u = *uvaList.back();
        cbIchUebermittle->setChecked(u.fIchUebermittleRechn);
        cbU31->setChecked(u.fMitU31);
        cbGuthaben->setChecked(u.fMitUserBetrag);
        edGuthaben->SetAsCurrency(u.fMitUserBetrag ? UVASatzBetrag(u, QStringLiteral("UserBetrag")) : Currency());
        if (TFinanzamt* fa = u.LUebertragung_Finanzamt())
            edUmbFANummer->setText(fa->LFA_Nummer().trimmed());
        edUmbSteuernummer->setText(u.LUebertragung_Text().trimmed());
        // Name, IBAN and bank are filled before cbRueckzahlung is ticked below. Ticking it leads
        // to rueckzahlungVorbelegen, which fills in the house bank when BIC and IBAN are both
        // empty and would otherwise displace the stored instructions.
        edRueckName->setText(u.LRueckzahlung_Name().trimmed());
        edRueckIBAN->setText(u.LRueckzahlung_IBAN().trimmed());
        TBaseBank bank;
        if (sbLesen(bank, u.fRuechzahlung_Bank_ID)) {
            fRueckBankID = bank.fID;
            edRueckBIC->setText(bank.LSwiftcode().trimmed());
            edRueckBank->setText(bank.LBezeichnung_1().trimmed());
        }
        // Decides from the restored credit whether a refund is left and so whether the two boxes
        // are enabled, which the next tests ask for.
        SummenNeu();
        // A stored way is ticked again just when there is an amount to use. The tick fires the
        // box's handler, and that enables the fields belonging to it.
        if (u.fUebertragung && cbUmbuchung->isEnabled())
            cbUmbuchung->setChecked(true);
        else if (u.fRueckzahlung && cbRueckzahlung->isEnabled())
            cbRueckzahlung->setChecked(true);
    }
    SummenNeu();
    return true;
}

void TfmUvaSelbstbemessungD::guthabenZurueckschreiben()
{
    // The printed period keeps the credit and where it goes, so the next print (a batch one
    // too) finds them.
    TUVA& u = *uvaList.back();
    const bool mitGuthaben = cbGuthaben->isChecked();
    u.fIchUebermittleRechn = cbIchUebermittle->isChecked();
    // A tick counts only while its box is enabled; the same holds for transfer and refund below.
    u.fMitU31 = cbU31->isEnabled() && cbU31->isChecked();
    u.fMitUserBetrag = mitGuthaben;
    UVASatzBetragSchreiben(u, QStringLiteral("UserBetrag"), mitGuthaben ? edGuthaben->GetAsCurrency() : Currency());
    const bool umbuchung = cbUmbuchung->isEnabled() && cbUmbuchung->isChecked();
    const bool rueckzahlung = cbRueckzahlung->isEnabled() && cbRueckzahlung->isChecked();
    u.fUebertragung = umbuchung;
    // The details of a way not chosen are emptied instead of left alone, so InitFormular does not
    // bring old instructions back the next time.
    u.SUebertragung_Text(umbuchung ? edUmbSteuernummer->text().trimmed() : QString());
    TFinanzamt fa;
    // The ID comes from steuernummerPruefen and is 0 when the typed number names no office; the
    // record then gets no office.
    u.SUebertragung_Finanzamt(umbuchung && sbLesen(fa, fUmbFinanzamtID) ? &fa : nullptr);
    u.fRueckzahlung = rueckzahlung;
    u.SRueckzahlung_Name(rueckzahlung ? edRueckName->text().trimmed() : QString());
    u.SRueckzahlung_IBAN(rueckzahlung ? edRueckIBAN->text().trimmed() : QString());
    // The bank is known only as prefilled; a BIC typed over names no bank record.
    TBaseBank bank;
    // fRueckBankID is set along with the BIC when a bank is prefilled or picked, but typing leaves
    // it as it was. Comparing the BIC of that bank with the field shows whether the ID still
    // belongs to it; if not, 0 is stored.
    const bool bankGilt = rueckzahlung && sbLesen(bank, fRueckBankID)
                          && bank.LSwiftcode().trimmed().compare(edRueckBIC->text().trimmed(), Qt::CaseInsensitive) == 0;
    u.fRuechzahlung_Bank_ID = bankGilt ? fRueckBankID : 0;
}

// Moves the six lines from the fields into the copy of the period, not yet into the database. An
// index outside the list, such as the starting -1, does nothing.
void TfmUvaSelbstbemessungD::zurueckschreiben(int index)
{
    if (index < 0 || index >= int(uvaList.size()))
        return;
    TUVA& u = *uvaList[index];
    auto s = UVASatzZeilen(u);
    for (int i = 0; i < 6; ++i) {
        TZeile& z = zeilen[i];
        *s[i].kennz = z.kennzID;
        // An amount without a code is stored as zero, in line with SummeAS30, which does not count
        // it either.
        UVASatzBetragSchreiben(u, UVASatzGruppe(i), z.kennzID != 0 ? z.edBetrag->GetAsCurrency() : Currency());
        qklayout::SDate(*s[i].von, z.edVon->GetAsDateTime());
        qklayout::SDate(*s[i].bis, z.edBis->GetAsDateTime());
    }
}

// Changes the period on screen. All periods share the same fields, so the lines of the previous
// one must be written back before the new ones are loaded, or the edits would be lost.
void TfmUvaSelbstbemessungD::zeigen(int index)
{
    zurueckschreiben(oldIndex);
    oldIndex = index;
    if (index < 0 || index >= int(uvaList.size()))
        return;
    // Setting an amount fires textChanged. Without the flag SummenNeu would add up lines of the
    // old and the new period halfway through the loop.
    fLaden = true;
    TUVA& u = *uvaList[index];
    auto s = UVASatzZeilen(u);
    for (int i = 0; i < 6; ++i) {
        TZeile& z = zeilen[i];
        // The ID is kept even if its record cannot be read. Code and text then stay blank, but
        // changing periods writes the reference back unchanged.
        z.kennzID = *s[i].kennz;
        TBaseSelbstbemkennzeichen k;
        const bool da = sbLesen(k, z.kennzID);
        z.edKennz->setText(da ? k.LShort().trimmed() : QString());
        z.lbText->setText(da ? k.LText().trimmed() : QString());
        z.edBetrag->SetAsCurrency(UVASatzBetrag(u, UVASatzGruppe(i)));
        z.edVon->SetAsDateTime(qklayout::LDate(*s[i].von));
        z.edBis->SetAsDateTime(qklayout::LDate(*s[i].bis));
        // The handed-in chamber levy stays as computed.
        const bool gesperrt = index == fDisabledIdx && i == fDisabledLine;
        // Set for every line on each change of period, so a line locked in the last period is
        // opened again when another one is shown.
        for (QWidget* w : {static_cast<QWidget*>(z.edKennz), static_cast<QWidget*>(z.edBetrag), static_cast<QWidget*>(z.edVon),
                           static_cast<QWidget*>(z.edBis)})
            w->setEnabled(!gesperrt);
    }
    fLaden = false;
    SummenNeu();
}

// The code goes first: clearing the amount can already trigger SummenNeu, and the line must no
// longer count by then. The caller updates the totals afterwards.
void TfmUvaSelbstbemessungD::zeileLeeren(int zeile)
{
    TZeile& z = zeilen[zeile];
    z.kennzID = 0;
    z.edKennz->clear();
    z.lbText->clear();
    z.edBetrag->SetAsCurrency(Currency());
    z.edVon->SetAsDateTime(TDateTime());
    z.edBis->SetAsDateTime(TDateTime());
}

// Turns the typed code into the line's kennzID and text. Changing one valid code for another keeps
// the amount and the dates of the line.
void TfmUvaSelbstbemessungD::kennzeichenVerlassen(int zeile)
{
    if (fLaden)
        return;
    TZeile& z = zeilen[zeile];
    TBaseSelbstbemkennzeichen k;
    // A code that finds nothing empties its line.
    if (!sbKennzeichenNachCode(k, z.edKennz->text())) {
        zeileLeeren(zeile);
        SummenNeu();
        return;
    }
    z.kennzID = k.fID;
    z.edKennz->setText(k.LShort().trimmed());
    z.lbText->setText(k.LText().trimmed());
    SummenNeu();
}

void TfmUvaSelbstbemessungD::kennzeichenWaehlen(int zeile)
{
    TZeile& z = zeilen[zeile];
    if (!z.edKennz->isEnabled() || z.edKennz->isReadOnly())
        return;
    std::unique_ptr<TfmSelbstbemB> liste(TFormBase::CreateForm<TfmSelbstbemB>());
    int8_t k = 0;
    TKeyBuffer key {};
    // The typed text becomes the start key, so the list opens near the code the user began to
    // enter.
    TBaseSelbstbemkennzeichen::MakeKeyShort(k, key, z.edKennz->text().trimmed().toUpper());
    if (std::unique_ptr<TRecord> r = StammListeWaehlen(liste.get(), z.edKennz, k, key)) {
        z.edKennz->setText(static_cast<TBaseSelbstbemkennzeichen*>(r.get())->LShort().trimmed());
        // A picked code takes the same path as a typed one. kennzID and text are thus set in one
        // place, and a code marked as deleted empties the line here as well.
        kennzeichenVerlassen(zeile);
    }
}

// The nation of the period's office, by its record (none: 0) and code.
static std::pair<int32_t, QString> sbNation(const THausfinanzamt* hf)
{
    TBaseNation n;
    if (!hf || !sbLesen(n, hf->fNation_ID))
        return {0, QString()};
    return {int32_t(n.fID), n.LCode().trimmed()};
}

void TfmUvaSelbstbemessungD::bankWaehlen()
{
    if (!edRueckBIC->isEnabled() || edRueckBIC->isReadOnly())
        return;
    // The banks of the office's nation, placed on the typed BIC.
    const auto [nationID, nation] = sbNation(fHausfinanzamt.get());
    std::unique_ptr<TfmBankB> liste(TFormBase::CreateForm<TfmBankB>());
    const auto standard = liste->fiStandard->onFilter;
    // The list's own filter is kept and runs first; the nation can only hide more banks, never
    // bring back one the standard filter has hidden. With nation ID 0 the restriction falls away.
    liste->fiStandard->onFilter = [standard, nationID](TObject* s, TObject* instance, bool& displayIf) {
        if (standard)
            standard(s, instance, displayIf);
        if (auto* b = dynamic_cast<TBaseBank*>(instance); displayIf && b && nationID != 0)
            displayIf = int32_t(b->fNation_ID) == nationID;
    };
    int8_t k = 0;
    TKeyBuffer key {};
    TBaseBank::MakeKeySwiftcode(k, key, nation, edRueckBIC->text().trimmed().toUpper(), QString(), 0);
    std::unique_ptr<TRecord> r = StammListeWaehlen(liste.get(), edRueckBIC, k, key);
    auto* bank = static_cast<TBaseBank*>(r.get());
    if (!bank)
        return;
    // ID and BIC are set from the same record, which is what guthabenZurueckschreiben checks
    // before it stores the bank.
    fRueckBankID = bank->fID;
    edRueckBIC->setText(bank->LSwiftcode().trimmed());
    edRueckBank->setText(bank->LBezeichnung_1().trimmed());
}

void TfmUvaSelbstbemessungD::finanzamtWaehlen()
{
    if (!edUmbFANummer->isEnabled() || edUmbFANummer->isReadOnly())
        return;
    const auto [nationID, nation] = sbNation(fHausfinanzamt.get());
    std::unique_ptr<TfmFinanzamtB> liste(TFormBase::CreateForm<TfmFinanzamtB>());
    liste->SetFuerNation(nationID);
    int8_t k = 0;
    TKeyBuffer key {};
    TBaseFinanzamt::MakeKeyFinanzamt_Code(k, key, nation, edUmbFANummer->text().trimmed());
    // Setting the text fires textChanged and so steuernummerPruefen, which finds the office and
    // sets fUmbFinanzamtID. The ID therefore needs no assignment here.
    if (std::unique_ptr<TRecord> r = StammListeWaehlen(liste.get(), edUmbFANummer, k, key))
        edUmbFANummer->setText(static_cast<TBaseFinanzamt*>(r.get())->LFA_Nummer().trimmed());
}

// Adds the lines on screen that have a code. With 100.00 on a line with a code and 50.00 on a line
// without one, the sum is 100.00.
Currency TfmUvaSelbstbemessungD::SummeAS30() const
{
    Currency s;
    for (const TZeile& z : zeilen)
        if (z.kennzID != 0)
            s += z.edBetrag->GetAsCurrency();
    return s;
}

// Recomputes totals, refund and enabled states from the fields alone, so it may be called any
// number of times. Its own setChecked calls can enter it again through the toggled handlers; that
// ends as soon as no box changes its state.
void TfmUvaSelbstbemessungD::SummenNeu()
{
    if (fLaden)
        return;
    const Currency as30 = SummeAS30();
    edSumme->SetAsCurrency(as30);
    const bool mit = mitBerechnung();
    for (QWidget* w : std::initializer_list<QWidget*> {cbIchUebermittle, cbGuthaben, edGuthaben, cbU31, cbUmbuchung, cbRueckzahlung,
                                                       edUmbFANummer, edUmbSteuernummer, edRueckBIC, edRueckBank, edRueckIBAN,
                                                       edRueckName})
        if (!mit)
            w->setEnabled(false);
    // Without a calculation there is no U30 to add. The sum of the levies above has been updated
    // already, while the credit part stays disabled and the refund is zero.
    if (!mit) {
        lbU30->clear();
        lbGesamt->clear();
        fRueckBetrag = Currency();
        return;
    }
    TbetragRec* summe = FTUVABerechnung->UVARecord().Summe();
    const Currency u30 = UVAWert(summe);
    QFont fett = lbU30->font();
    fett.setBold(u30 < Currency());
    lbU30->setFont(fett);
    lbU30->setText(u30 < Currency() ? QStringLiteral("Summe U30: Überschuss ") : QStringLiteral("Summe U30: Vorauszahlung "));
    // A negative sum is a surplus. The field shows it without a sign, and the label and its bold
    // type tell the direction.
    edU30->SetAsCurrency(u30 < Currency() ? -u30 : u30);
    cbU31->setEnabled(u30 < Currency());
    if (u30 >= Currency())
        cbU31->setChecked(false);
    // Example: U30 of -500.00 and levies of 120.00 give -380.00, shown as a surplus of 380.00.
    // Levies of 700.00 would turn the same surplus into a payment of 200.00.
    const Currency gesamt = u30 + as30;
    summeIstUeberschuss = gesamt < Currency();
    fett.setBold(summeIstUeberschuss);
    lbGesamt->setFont(fett);
    lbGesamt->setText(summeIstUeberschuss ? QStringLiteral("Gesamt U30 + AS30: Überschuss ")
                                          : QStringLiteral("Gesamt U30 + AS30: Vorauszahlung "));
    edGesamt->SetAsCurrency(summeIstUeberschuss ? -gesamt : gesamt);
    cbIchUebermittle->setEnabled(true);
    cbGuthaben->setEnabled(true);
    edGuthaben->setEnabled(cbGuthaben->isChecked());
    const Currency guthaben = cbGuthaben->isChecked() ? edGuthaben->GetAsCurrency() : Currency();
    // What can be transferred or refunded is the credit less the total. A credit of 100.00 with a
    // total of -380.00 leaves 480.00; with a total of 300.00 it gives -200.00, which is raised to
    // zero.
    fRueckBetrag = guthaben - gesamt;
    if (fRueckBetrag < Currency())
        fRueckBetrag = Currency();
    edRueckBetrag->SetAsCurrency(fRueckBetrag);
    const bool offen = fRueckBetrag != Currency();
    // With nothing to pay out both ticks are removed before the boxes are disabled, so no old
    // choice comes back when an amount appears again.
    if (!offen) {
        cbUmbuchung->setChecked(false);
        cbRueckzahlung->setChecked(false);
    }
    cbUmbuchung->setEnabled(offen);
    cbRueckzahlung->setEnabled(offen);
    for (QWidget* w : {static_cast<QWidget*>(edUmbFANummer), static_cast<QWidget*>(edUmbSteuernummer)})
        w->setEnabled(offen && cbUmbuchung->isChecked());
    for (QLineEdit* w : {edRueckBIC, edRueckBank, edRueckIBAN, edRueckName})
        w->setEnabled(offen && cbRueckzahlung->isChecked());
    if (offen && cbRueckzahlung->isChecked())
        rueckzahlungVorbelegen();
    // Has to come after the fields are enabled or disabled, because the check asks edUmbFANummer
    // for its state and drops the office found if the field is off.
    steuernummerPruefen();
}

void TfmUvaSelbstbemessungD::rueckzahlungVorbelegen()
{
    // Only an empty refund bank is filled, from the office's refund house bank.
    if (!fHausfinanzamt || !edRueckBIC->text().trimmed().isEmpty() || !edRueckIBAN->text().trimmed().isEmpty())
        return;
    // The way leads from the office to its refund house bank and from there to the bank. If either
    // record is missing, nothing is filled, not even the name.
    TBaseHausbank hb;
    TBaseBank bank;
    if (!sbLesen(hb, fHausfinanzamt->fRueckzahlung_ID) || !sbLesen(bank, hb.fBank_ID))
        return;
    // A recipient the user has already entered is kept even though the bank is filled in.
    if (edRueckName->text().trimmed().isEmpty())
        edRueckName->setText(UVARueckzahlungEmpfaenger());
    edRueckBIC->setText(bank.LSwiftcode().trimmed());
    edRueckBank->setText(bank.LBezeichnung_1().trimmed());
    edRueckIBAN->setText(hb.LIBAN().trimmed());
    fRueckBankID = bank.fID;
}

// Looks up the office for the transfer, keeps its ID in fUmbFinanzamtID and shows the result of
// the tax number check in the label. Saving depends on the ID found here, so it must run after
// each change of the office number.
void TfmUvaSelbstbemessungD::steuernummerPruefen()
{
    if (fLaden)
        return;
    lbUmbPruefung->clear();
    // Reset first, so that each early return below leaves no office of a former number behind.
    fUmbFinanzamtID = 0;
    if (!fHausfinanzamt || !edUmbFANummer->isEnabled())
        return;
    TBaseNation nation;
    if (!sbLesen(nation, fHausfinanzamt->fNation_ID))
        return;
    const QString nummer = edUmbFANummer->text().trimmed();
    TBaseFinanzamt fa;
    fa.GetPB()->SetStatusFilter({4, 9});
    fa.SetKeyFinanzamt_Code(nation.LCode().trimmed(), nummer);
    if (!nummer.isEmpty())
        fa.GetPB()->Curr();
    // An empty number is tested first because no read took place for it and the status would say
    // nothing about the office.
    if (nummer.isEmpty() || fa.GetPB()->status() != 0) {
        lbUmbPruefung->setText(QStringLiteral("Bitte ein Finanzamt auswählen"));
        lbUmbPruefung->setStyleSheet(QStringLiteral("color: red"));
        return;
    }
    fUmbFinanzamtID = fa.fID;
    const QString stnr = edUmbSteuernummer->text().trimmed();
    bool zahl = false;
    const int neu = fa.LFA_Nummer_Neu().trimmed().toInt(&zahl);
    // The checksum is done for Austria and needs the office's new number as a number other than 0.
    // In other cases the label stays empty, but the office found above is kept.
    if (stnr.isEmpty() || !zahl || neu == 0 || nation.LInterne_Zuordnung_Nr() != lrOesterreich)
        return;
    const bool ok = CheckSteuerNummer(NurZiffern(stnr), neu);
    lbUmbPruefung->setText(ok ? QStringLiteral("Prüfsumme der Steuernummer ist OK") : QStringLiteral("Prüfsumme der Steuernummer ist ungültig"));
    lbUmbPruefung->setStyleSheet(ok ? QStringLiteral("color: green") : QStringLiteral("color: red"));
}

// The first violation throws and names the field concerned, so Speichern stops before anything is
// written back. Refund and transfer details are demanded just when their box is enabled and
// ticked.
void TfmUvaSelbstbemessungD::pruefen()
{
    auto fehler = [](const QString& text, QWidget* feld) { EValidationViolation::CreateAndRaise(text, 0, feld); };
    if (mitBerechnung() && cbRueckzahlung->isEnabled() && cbRueckzahlung->isChecked()) {
        if (edRueckBIC->text().trimmed().isEmpty())
            fehler(QStringLiteral("Die BIC-/Swiftcode der Rückzahlungsbank darf nicht leer sein!"), edRueckBIC);
        if (edRueckIBAN->text().trimmed().isEmpty())
            fehler(QStringLiteral("IBAN bei der Rückzahlung darf nicht leer sein!"), edRueckIBAN);
        if (const QString f = UVARueckzahlungNameFehler(edRueckName->text()); !f.isEmpty())
            fehler(f, edRueckName);
    }
    if (mitBerechnung() && cbUmbuchung->isEnabled() && cbUmbuchung->isChecked()) {
        if (edUmbFANummer->text().trimmed().isEmpty())
            fehler(QStringLiteral("Die Finanzamtnummer bei der Umbuchung/Überrechnung darf nicht leer sein!"), edUmbFANummer);
        if (edUmbSteuernummer->text().trimmed().isEmpty())
            fehler(QStringLiteral("Die Steuernummer bei der Umbuchung/Überrechnung darf nicht leer sein!"), edUmbSteuernummer);
    }
    // The year of the first month is the yardstick for the dates: fvonMonat 202401 gives 2024, so
    // the years 2009 to 2034 are accepted below.
    const int jahr = fvonMonat / 100;
    for (int i = 0; i < 6; ++i) {
        const TZeile& z = zeilen[i];
        const QString n = QString::number(i + 1);
        const TDateTime von = z.edVon->GetAsDateTime();
        const TDateTime bis = z.edBis->GetAsDateTime();
        // Both checks pass over empty dates, so a line may have one date or none.
        if (!sbLeer(von) && !sbLeer(bis) && von.ToDate().year() != bis.ToDate().year())
            fehler(QStringLiteral("Zeile ") + n + QStringLiteral(": Von- und Bis-Datum muss in selben Jahr liegen!"), z.edBis);
        for (auto [d, feld] : {std::pair {von, z.edVon}, std::pair {bis, z.edBis}})
            if (!sbLeer(d) && (d.ToDate().year() < jahr - 15 || d.ToDate().year() > jahr + 10))
                fehler(QStringLiteral("Zeile ") + n + QStringLiteral(": Das Datum liegt zu weit in der Zukunft oder Vergangenheit!"), feld);
    }
}

// The order matters: the check may throw and must come first, then the fields go into the copies,
// and the copies into the database. The calculation receives its values last, after the periods
// have been written.
void TfmUvaSelbstbemessungD::Speichern()
{
    pruefen();
    // The lines on screen exist only in the fields so far; zeigen has written back just the
    // periods the user has left.
    zurueckschreiben(cbPeriode->currentIndex());
    if (mitBerechnung())
        guthabenZurueckschreiben();
    // The periods shown are written together; one deleted meanwhile is skipped.
    RunInTransaction([&] {
        for (auto& kopie : uvaList) {
            // The record is read again by its ID and takes over the contents of the copy, so the
            // update works on the record as it is found now.
            TUVA u;
            if (!sbLesen(u, kopie->fID))
                continue;
            u.Assign(kopie.get());
            u.GetPB()->Update();
        }
    });
    if (!mitBerechnung())
        return;
    TUVAData& d = FTUVABerechnung->UVARecord();
    const Currency guthaben = cbGuthaben->isChecked() ? edGuthaben->GetAsCurrency() : Currency();
    // The two boxes are enabled and disabled together in SummenNeu, so asking one of them is
    // enough.
    const bool offen = cbUmbuchung->isEnabled() && (cbUmbuchung->isChecked() || cbRueckzahlung->isChecked());
    const Currency gesamt = UVAWert(d.Summe()) + SummeAS30();
    Currency betrag;
    // The amount SummenNeu showed as the refund: a total of -380.00 and a credit of 100.00 give
    // 480.00. If neither way was chosen, it stays zero.
    if (offen)
        betrag = summeIstUeberschuss ? -gesamt + guthaben : guthaben - gesamt;
    d.ichUebermittleRechnungen = cbIchUebermittle->isChecked();
    d.Rueckzahlungsbetrag = betrag;
    d.Umbuchungsbetrag = betrag;
    // Both marks are cleared before one is set, as the calculation may still hold the choice of an
    // earlier save. The amounts above are the same for both ways, and the marks tell which one
    // applies.
    d.Rueckzahlung = false;
    d.Umbuchung = false;
    if (offen && cbRueckzahlung->isChecked()) {
        d.Rueckzahlung = true;
        const QString name = edRueckName->text().trimmed();
        d.RueckzahlungBank = edRueckBank->text().trimmed() + QStringLiteral(" Swift: ") + edRueckBIC->text().trimmed()
                             + QStringLiteral(" IBAN: ") + edRueckIBAN->text().trimmed();
        if (!name.isEmpty())
            d.RueckzahlungBank += QStringLiteral(" Kontowortlaut: ") + name;
        d.RueckzahlungBank_IBAN = edRueckIBAN->text().trimmed();
        d.RueckzahlungBank_BIC = edRueckBIC->text().trimmed();
        d.Rueckzahlung_Name = name;
    } else if (offen && cbUmbuchung->isChecked()) {
        d.Umbuchung = true;
        TBaseFinanzamt fa;
        // The office's new number is preferred; the typed number stands in when no office was
        // found.
        const QString neu = sbLesen(fa, fUmbFinanzamtID) ? fa.LFA_Nummer_Neu().trimmed() : edUmbFANummer->text().trimmed();
        const QString stnr = edUmbSteuernummer->text().trimmed();
        d.UmbuchungText = QStringLiteral("Finanzamtsnummer: ") + neu + QStringLiteral(", Steuernummer: ") + stnr;
        // Office and tax number are joined before NurZiffern handles them: "03" and "123/4567" go
        // in as "03123/4567".
        d.UmbuchungFASTNR_ZU = NurZiffern(neu + stnr);
        d.UmbuchungFA_ID = fUmbFinanzamtID;
    }
    d.mitU31 = cbU31->isEnabled() && cbU31->isChecked();
    d.FAGuthaben = guthaben;
}

// Asks for the levies of the months from vonMonat to bisMonat. OhneZeitraum means no stored period
// was found and nothing was shown, Abbruch that the user left without OK.
TSelbstbemAntwort UVASelbstbemessungAbfragen(THausfinanzamt& hf, int32_t vonMonat, int32_t bisMonat, const TbetragRec* kammerumlage,
                                             TUVABerechnung& b)
{
    TfmUvaSelbstbemessungD dlg(Application().MainForm());
    dlg.SetHausfinanzamt(&hf);
    dlg.SetKammerumlage(kammerumlage);
    dlg.fvonMonat = vonMonat;
    dlg.fbisMonat = bisMonat;
    // Only the address is kept, so Speichern fills the caller's calculation directly; b must
    // outlive the dialog, which ends with this function.
    dlg.FTUVABerechnung = &b;
    if (!dlg.InitFormular())
        return TSelbstbemAntwort::OhneZeitraum;
    return dlg.ShowModal() == mrOk ? TSelbstbemAntwort::Ok : TSelbstbemAntwort::Abbruch;
}
