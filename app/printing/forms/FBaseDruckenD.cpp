/*
 * Provides the common print dialog and its two variants, one for account lists and one for ledger
 * lists. The base chooses the print form and runs the print: DoOk saves, Save calls DoPrint, and
 * DoPrint swaps in the dialog's fiscal year, prepares the batch print, lets Print run it and puts
 * everything back on each way out. The variants add their filter rows, keep the chosen year in a
 * TDruckJahr that also fills the date fields, and turn the fields into print options when Print
 * asks for them. The dialog stays open for further prints, so no state of one print may remain for
 * the next.
 */
#include "app/printing/forms/FBaseDruckenD.h"

#include "app/printing/ListenDruck.h"
#include "app/printing/forms/FFormular.h"

#include "app/mainwindow/FMainFibuBJ.h"
#include "app/masterdata/FBuchungsjahrB.h"
#include "app/masterdata/Kontoselector.h"

#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/records/DMandantKlKontakt.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "report/ReportFormFile.h"
#include "report/forms/StandardForms.h"

#include "base/controls/CCtrls.h"
#include "base/controls/CCtrlsSpeed.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/dictforms/FChooserB.h"
#include "base/forms/Application.h"
#include "base/records/SSMkAccSchema.h"

#include <QtCore/QScopeGuard>
#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

namespace {

// The field's rectangle in screen coordinates, which tells the form list where the field is.
QRect unter(QWidget* feld) { return QRect(feld->mapToGlobal(QPoint(0, 0)), feld->size()); }

// Display fields take no focus, so Tab passes from one input to the next without stopping at them.
QLineEdit* nurLesen(QWidget* owner, const char* name)
{
    auto* e = new QLineEdit(owner);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// The fiscal year of the id (0: the program's current one), read afresh; none when it is gone.
std::unique_ptr<TBuchungsjahr> jahrLesen(int32_t id)
{
    // With id 0 and no current year the result is none. The caller gets an object of its own in
    // any case, never the global one, and may keep it after the current year has changed.
    if (id == 0 && AktBuchungsJahr)
        id = AktBuchungsJahr->fID;
    if (id == 0)
        return nullptr;
    auto bj = std::make_unique<TBuchungsjahr>();
    bj->GetPB()->SetStatusFilter({4, 9});
    bj->SetKeyID(id);
    bj->GetPB()->Curr();
    // Any status but 0 means the record could not be read, and the object is dropped.
    return bj->GetPB()->status() == 0 ? std::move(bj) : nullptr;
}

// The indexes of a table as a list to choose from; the number of the index chosen.
class TfmDruckIndexB : public TFormChooserB {
public:
    explicit TfmDruckIndexB(QWidget* owner = nullptr) : TFormChooserB(owner)
    {
        setObjectName(QStringLiteral("fmDruckIndexB"));
        setWindowTitle(QStringLiteral("Sortierung"));
        SetColumns({{QStringLiteral("Nr."), 40}, {QStringLiteral("Bezeichnung"), 220}});
        resize(300, 260);
    }
    void FormShow() override
    {
        TFormChooserB::FormShow();
        std::vector<TChoiceRow> zeilen;
        const void* vorher = nullptr;
        // Without a table the list stays empty. fTabelle and fAktuell must be set before the
        // dialog is shown.
        for (int i = 0; fTabelle && i < fTabelle->GetIndexCount(); ++i) {
            TIndex* x = fTabelle->GetIndex(i);
            // The index pointer travels as the row's data, and Gewaehlt casts it back; rows here
            // must not carry anything else.
            zeilen.push_back({QString::number(x->fNo), x->GetFriendlyName(), x});
            if (x->fNo == fAktuell)
                vorher = x;
        }
        ShowRows(zeilen, vorher);
    }
    // Gives -1 without a current row, which the caller treats like a cancelled choice.
    int Gewaehlt() const
    {
        const auto* x = static_cast<const TIndex*>(CurrentData());
        return x ? x->fNo : -1;
    }
    TTable* fTabelle = nullptr;
    int fAktuell = 0;
};

} // namespace

// An empty field gives the null date. A field that holds month and year is widened to the whole
// month: for February 2024 the start is 01.02.2024 and, with ende set, the end is 29.02.2024. A
// full date is returned as entered.
TDateTime DruckDatum(TDateEdit* edit, bool ende)
{
    const TDateTime d = edit->GetAsDateTime();
    if (double(d) == NullDateTime || d.DatePart() == 0)
        return TDateTime(NullDateTime);
    if (!edit->GetMonthYear())
        return d;
    const QDate tag = d.ToDate();
    const QDate erster(tag.year(), tag.month(), 1);
    // Going to the first of the next month and one day back finds the last day without a table of
    // month lengths, leap years and December included.
    return TDateTime::FromDate(ende ? erster.addMonths(1).addDays(-1) : erster);
}

// ---------------------------------------------------------------- the base dialog

TfmBaseDruckenD::TfmBaseDruckenD(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmBaseDruckenD"));
    setWindowTitle(QStringLiteral("Drucken"));
    auto* vl = new QVBoxLayout(this);
    auto* oben = new QFrame(this);
    oben->setObjectName(QStringLiteral("Bevel1"));
    oben->setFrameShape(QFrame::StyledPanel);
    auto* zeile = new QHBoxLayout(oben);
    auto* lbFormular = new QLabel(QStringLiteral("Formular:"), oben);
    edFormular = new TSpeedEdit(oben);
    edFormular->setObjectName(QStringLiteral("edFormular"));
    edFormular->setMaximumWidth(80);
    // With a validator that rejects the text, a line edit does not send editingFinished. Without
    // one, any input reaches FormularVerlassen, which does the checking.
    edFormular->setValidator(nullptr);
    lbFormular->setBuddy(edFormular);
    edFormularBez = nurLesen(oben, "edFormularBez");
    zeile->addWidget(lbFormular);
    zeile->addWidget(edFormular);
    zeile->addWidget(edFormularBez, 1);
    vl->addWidget(oben);

    sbOptionen = new QScrollArea(this);
    sbOptionen->setObjectName(QStringLiteral("sbOptionen"));
    sbOptionen->setWidgetResizable(true);
    sbOptionen->setFrameShape(QFrame::NoFrame);
    fPanel = new QWidget(sbOptionen);
    fPanel->setObjectName(QStringLiteral("pnOptionen"));
    fOptionen = new QVBoxLayout(fPanel);
    fOptionen->setContentsMargins(0, 0, 0, 0);
    // This stretch stays the last item and pushes the rows to the top. Rows are therefore inserted
    // at count() - 1, not appended.
    fOptionen->addStretch(1);
    sbOptionen->setWidget(fPanel);
    vl->addWidget(sbOptionen, 1);

    auto* unten = new QFrame(this);
    unten->setObjectName(QStringLiteral("Bevel2"));
    unten->setFrameShape(QFrame::HLine);
    vl->addWidget(unten);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    nbWeiter = new QPushButton(QStringLiteral("Weiter"), this);
    nbWeiter->setObjectName(QStringLiteral("nbWeiter"));
    nbWeiter->setDefault(true);
    nbAbbruch = new QPushButton(QStringLiteral("Abbruch"), this);
    nbAbbruch->setObjectName(QStringLiteral("nbAbbruch"));
    knoepfe->addWidget(nbWeiter);
    knoepfe->addWidget(nbAbbruch);
    vl->addLayout(knoepfe);

    // The pop-up menu's keys: F12 prints as "Weiter" does, Esc closes as "Abbruch" does.
    miDrucken = new QAction(QStringLiteral("&Drucken"), this);
    miDrucken->setObjectName(QStringLiteral("miDrucken"));
    miDrucken->setShortcut(QKeySequence(Qt::Key_F12));
    miSchliessen = new QAction(QStringLiteral("&Schließen"), this);
    miSchliessen->setObjectName(QStringLiteral("miSchliessen"));
    miSchliessen->setShortcut(QKeySequence(Qt::Key_Escape));
    for (QAction* a : {miDrucken, miSchliessen}) {
        // The keys work while the focus is in the dialog or one of its child controls, so two open
        // print dialogs do not compete for F12 and Esc.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
    }
    // The two actions added above also form the right-click menu, with no menu object to look
    // after.
    setContextMenuPolicy(Qt::ActionsContextMenu);

    connect(edFormular, &QLineEdit::editingFinished, this, [this] { TApplication::Instance().Guard(this, [this] { FormularVerlassen(); }); });
    edFormular->onSelect = TNotifyEvent(this, this, [this](QObject*) { TApplication::Instance().Guard(this, [this] { FormularWaehlen(); }); });
    ConnectGuarded(nbWeiter, &QPushButton::clicked, [this] { DoOk(); });
    ConnectGuarded(miDrucken, &QAction::triggered, [this] { DoOk(); });
    ConnectGuarded(nbAbbruch, &QPushButton::clicked, [this] { DoCancel(); });
    ConnectGuarded(miSchliessen, &QAction::triggered, [this] { DoCancel(); });
    resize(460, 300);
}

TfmBaseDruckenD::~TfmBaseDruckenD() = default;

// The caption is set here and not in the constructor, where an override in a derived dialog could
// not answer yet.
void TfmBaseDruckenD::Create()
{
    TFormBaseDetail::Create();
    SetCaption(DialogCaption());
    SetSaveCaption(DialogCaption());
}

void TfmBaseDruckenD::FormShow()
{
    TFormBaseDetail::FormShow();
    // The mode's suffix of the detail caption does not belong to a print dialog.
    SetCaption(DialogCaption());
    UpdateControls();
}

void TfmBaseDruckenD::Load()
{
    TFormBaseDetail::Load();
    // Later loads keep the form the user has chosen; the default is proposed once per dialog.
    if (firstTime) {
        firstTime = false;
        InitFormular();
    }
}

// Builds one row of the options area and returns its panel, which callers keep to show or hide the
// row as a whole. The first control becomes the label's buddy, so a shortcut in the text leads to
// it. An empty text gives a row without label, as used for check boxes.
QWidget* TfmBaseDruckenD::OptionsZeile(const QString& text, std::initializer_list<QWidget*> controls, const char* name)
{
    auto* p = new QWidget(fPanel);
    p->setObjectName(QString::fromLatin1(name));
    auto* l = new QHBoxLayout(p);
    l->setContentsMargins(0, 0, 0, 0);
    if (!text.isEmpty()) {
        auto* lb = new QLabel(text, p);
        lb->setMinimumWidth(90);
        if (controls.size() > 0)
            lb->setBuddy(*controls.begin());
        l->addWidget(lb);
    }
    for (QWidget* c : controls) {
        // The controls move into the row's panel, so hiding the panel hides them too.
        c->setParent(p);
        l->addWidget(c);
    }
    l->addStretch(1);
    fOptionen->insertWidget(fOptionen->count() - 1, p);
    return p;
}

// Takes ownership and destroys the form shown before, so no pointer to the old one may be used
// afterwards. With none, both fields become empty.
void TfmBaseDruckenD::FormularZeigen(std::unique_ptr<TFormular> form)
{
    fFormular = std::move(form);
    edFormular->setText(fFormular ? QString::number(int32_t(fFormular->fCode)) : QString());
    edFormularBez->setText(fFormular ? fFormular->LVariante().trimmed() : QString());
}

// The form stored for the list goes first, the program's own is the fallback. If neither exists,
// the dialog shows no form.
void TfmBaseDruckenD::InitFormular()
{
    std::unique_ptr<TFormular> f = ListenDruck::SucheFormularFuerListe(int16_t(DialogListenID()), 0);
    if (!f)
        f = ListenDruck::StandardFormular(DialogListenID());
    FormularZeigen(std::move(f));
}

// Turns the typed code into a form. Empty or non-numeric text such as "12a" and a code that
// neither source knows bring back the default, so a code without a form never stays in the field.
void TfmBaseDruckenD::FormularVerlassen()
{
    const QString text = edFormular->text().trimmed();
    bool zahl = false;
    const int32_t code = text.toInt(&zahl);
    if (text.isEmpty() || !zahl) {
        InitFormular();
        return;
    }
    // Leaving the field unchanged keeps the loaded object and saves the search.
    if (fFormular && int32_t(fFormular->fCode) == code)
        return;
    // The list's form of that code (its language none), else the program's own of that code.
    std::unique_ptr<TFormular> f = ListenDruck::SucheFormular(int16_t(DialogListenID()), 0, code);
    // The search may answer with a form of another code; that one is dropped, since the user asked
    // for exactly this code.
    if (f && int32_t(f->fCode) != code)
        f.reset();
    if (!f)
        f = ListenDruck::StandardFormular(DialogListenID(), code);
    if (!f) {
        InitFormular();
        return;
    }
    FormularZeigen(std::move(f));
}

void TfmBaseDruckenD::FormularWaehlen()
{
    // The forms of the dialog's list in any language.
    std::unique_ptr<TFormular> f = TfmFormularB::Waehlen(int16_t(DialogListenID()), fFormular.get(), unter(edFormular));
    // A cancelled choice keeps the present form. The default is fetched just when there was none,
    // and it also resets the typed text.
    if (f)
        FormularZeigen(std::move(f));
    else if (!fFormular)
        InitFormular();
}

// Printing takes the place of storing a record, so the print starts after the base class has done
// its part of saving.
void TfmBaseDruckenD::Save()
{
    TFormBaseDetail::Save();
    DoPrint();
}

void TfmBaseDruckenD::DoOk()
{
    // F12 can come while the focus is still in a field. Moving it to the button makes that field
    // finish its input first, for instance a form code that was just typed.
    SetActiveControl(nbWeiter);
    SetModalResult(mrOk);
    // The dialog stays for the next print: its result goes back, the focus to the control the
    // detail names for changes, else to the first one; also when the print failed.
    const auto weiter = qScopeGuard([this] {
        SetModalResult(mrNone);
        QWidget* ziel = activeControls ? activeControls->activeAtChange.data() : nullptr;
        if (ziel && CanFocus(ziel))
            SetActiveControl(ziel);
        else if (QWidget* erstes = FirstTabControl())
            SetActiveControl(erstes);
    });
    DoSave();
}

// Does nothing here. Print calls it after the run while the options still exist; they are
// destroyed soon after, so an override must not keep the pointer.
void TfmBaseDruckenD::NachDrucken(bool ausgefuehrt, TObject* optionen)
{
    Q_UNUSED(ausgefuehrt);
    Q_UNUSED(optionen);
}

// Does nothing here. It is called once for every DoPrint, also after an exception; vorbereitet
// then tells whether the preparation had succeeded.
void TfmBaseDruckenD::DruckBeendet(bool vorbereitet) { Q_UNUSED(vorbereitet); }

void TfmBaseDruckenD::DoPrint()
{
    // Stays false until the preparation has succeeded, so the end step can tell an early failure
    // from a print that was started.
    bool vorbereitet = false;
    // The batch print goes and the end step runs on every way out of the sequence.
    const auto ende = qScopeGuard([&] {
        // The batch print goes first, as it was set up in the dialog's year. DruckBeendet still
        // sees that year as the current one, and the old year returns last.
        sdm.reset();
        DruckBeendet(vorbereitet);
        jahrZurueck();
    });
    // The list computes in the dialog's year; prints do not nest.
    if (TBuchungsjahr* jahr = DruckJahr(); jahr && !fJahrGetauscht) {
        // Reads its own copy by id, so the global pointer does not depend on an object of the
        // dialog. If the year can no longer be read, the print runs in the current year.
        fDruckJahr = jahrLesen(jahr->fID);
        if (fDruckJahr) {
            fVorherJahr = AktBuchungsJahr;
            AktBuchungsJahr = fDruckJahr.get();
            fJahrGetauscht = true;
        }
    }
    // Both steps already work in the swapped year. An exception from either leaves through the
    // guard before a batch print exists.
    VorDrucken();
    ValidateBeforePrint();
    sdm = std::make_unique<ListenDruck::TStapelDruckMgr>();
    const TDruckmedium medium = VorschlagDruckmedium();
    // Must come before the preparation, which is given the recipients filled here.
    FillEmpfaenger();
    if (FMitDruckenDialog) {
        // A false result skips Print but still runs the end step. The branch without dialog always
        // counts as prepared.
        vorbereitet = sdm->Vorbereiten(GetFormular(), DialogListenID(), FEmpfaenger.get(), true, medium, 1, FEmpfaengerAnps.get());
    } else {
        sdm->VorbereitenOhneDlg(GetFormular(), DialogListenID(), true, medium, 1, FEmpfaengerAnps.get());
        vorbereitet = true;
    }
    if (vorbereitet)
        Print();
}

// Can be called at any time: without a swap it does nothing.
void TfmBaseDruckenD::jahrZurueck()
{
    if (!fJahrGetauscht)
        return;
    // The old year is put back just when the global pointer still shows this dialog's copy. If
    // something else changed the current year during the print, that choice is kept.
    if (AktBuchungsJahr == fDruckJahr.get())
        AktBuchungsJahr = fVorherJahr;
    // The copy is released last, when the global pointer no longer refers to it.
    fJahrGetauscht = false;
    fVorherJahr = nullptr;
    fDruckJahr.reset();
}

// The main window's message about a changed fiscal year is consumed here and not passed on; all
// other events go to the base class.
bool TfmBaseDruckenD::event(QEvent* e)
{
    if (e->type() == QEvent::Type(FMainFibuBJ::WM_BJGEWECHSELT)) {
        TApplication::Instance().Guard(this, [this] { AktuellesJahrGeaendert(); });
        return true;
    }
    return TFormBaseDetail::event(e);
}

void TfmBaseDruckenD::Print()
{
    // The options belong to this method and the batch print merely borrows them. The pointer is
    // therefore cleared before they are destroyed at the end.
    std::unique_ptr<TObject> optionen = CreateCustomPrintOptions();
    sdm->customPrintOptions = optionen.get();
    const bool ausgefuehrt = sdm->Ausfuehren(FEmpfaenger.get(), FEmpfaengerAnps.get(), 1, nullptr, GetFormular());
    // Runs after a failed print as well; ausgefuehrt tells the two apart.
    NachDrucken(ausgefuehrt, optionen.get());
    sdm->customPrintOptions = nullptr;
}

// ---------------------------------------------------------------- the fiscal year

bool TDruckJahr::Setzen(int32_t buchungsjahrID)
{
    // False has two meanings: the year could not be read and the old one stays, or the new one
    // ends on the same day as before. Callers therefore look at the year itself when they refresh
    // their texts.
    std::unique_ptr<TBuchungsjahr> bj = jahrLesen(buchungsjahrID);
    if (!bj)
        return false;
    fJahr = std::move(bj);
    // The end date decides whether the year is new. Choosing a year that ends on 31.12.2024 a
    // second time takes over the fresh record but leaves a start date of 01.03.2024 that the user
    // entered in the meantime.
    const QDate bis = fJahr->LBis_Datum().ToDate();
    if (bis == fAltBis)
        return false;
    fVon->SetAsDateTime(fJahr->LVon_Datum());
    fBis->SetAsDateTime(fJahr->LBis_Datum());
    fAltBis = bis;
    return true;
}

namespace {

// Gives a text such as "01.01.2024 - 31.12.2024".
QString jahrVonBis(const TBuchungsjahr& bj)
{
    return bj.LVon_Datum().ToDate().toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" - ")
        + bj.LBis_Datum().ToDate().toString(QStringLiteral("dd.MM.yyyy"));
}

// A date edit of a period, which may stay empty.
TDateEdit* datumEdit(QWidget* owner, const char* name)
{
    auto* e = new TDateEdit(owner);
    e->setObjectName(QString::fromLatin1(name));
    e->SetEmptyDate(true);
    return e;
}

} // namespace

// ---------------------------------------------------------------- income/expense lists

TfmBaseDruckenEinAusD::TfmBaseDruckenEinAusD(QWidget* owner) : TfmBaseDruckenD(owner)
{
    setObjectName(QStringLiteral("fmBaseDruckenEinAusD"));
    const auto speed = [this](const char* name) {
        auto* e = new TMkSpeedEdit(OptionsPanel());
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    edKontoVon = speed("edKontoVon");
    edKontoVonBez = nurLesen(OptionsPanel(), "edKontoVonBez");
    edKontoBis = speed("edKontoBis");
    edKontoBisBez = nurLesen(OptionsPanel(), "edKontoBisBez");
    auto* konten = new QWidget(OptionsPanel());
    {
        auto* g = new QVBoxLayout(konten);
        g->setContentsMargins(0, 0, 0, 0);
        // Both account rows share one panel, so the filter eadKontoVonBis shows or hides them
        // together.
        for (auto [text, e, bez] : {std::tuple {QStringLiteral("Konto von:"), edKontoVon, edKontoVonBez},
                                    std::tuple {QStringLiteral("Konto bis:"), edKontoBis, edKontoBisBez}}) {
            auto* z = new QHBoxLayout;
            auto* lb = new QLabel(text, konten);
            lb->setMinimumWidth(90);
            lb->setBuddy(e);
            e->setParent(konten);
            bez->setParent(konten);
            z->addWidget(lb);
            z->addWidget(e);
            z->addWidget(bez, 1);
            g->addLayout(z);
        }
    }
    konten->setObjectName(QStringLiteral("pnKontoVonBis"));
    Optionen()->insertWidget(Optionen()->count() - 1, konten);
    // fPanels is indexed by the filter itself. Create walks through these entries, so each filter
    // in its range needs a panel entered in this constructor.
    fPanels[eadKontoVonBis] = konten;

    edBuchungsjahr = nurLesen(OptionsPanel(), "edBuchungsjahr");
    edBuchungsjahr->setMinimumWidth(170);
    nbBuchungsjahr = new QPushButton(QStringLiteral("..."), OptionsPanel());
    nbBuchungsjahr->setObjectName(QStringLiteral("nbBuchungsjahr"));
    nbBuchungsjahr->setMaximumWidth(30);
    fPanels[eadBuchungsjahr] = OptionsZeile(QStringLiteral("Buchungsjahr:"), {edBuchungsjahr, nbBuchungsjahr}, "pnBuchungsjahr");

    edKontoIndex = new TSpeedEdit(OptionsPanel());
    edKontoIndex->setObjectName(QStringLiteral("edKontoIndex"));
    edKontoIndex->setMaximumWidth(50);
    edKontoIndexBez = nurLesen(OptionsPanel(), "edKontoIndexBez");
    fPanels[eadKontoIndex] = OptionsZeile(QStringLiteral("Sortierung:"), {edKontoIndex, edKontoIndexBez}, "pnKontoIndex");

    edVonDatum = datumEdit(OptionsPanel(), "edVonDatum");
    edBisDatum = datumEdit(OptionsPanel(), "edBisDatum");
    auto* lbBis = new QLabel(QStringLiteral("Datum bis:"), OptionsPanel());
    lbBis->setBuddy(edBisDatum);
    fPanels[eadDatumVonBis] = OptionsZeile(QStringLiteral("Datum von:"), {edVonDatum, lbBis, edBisDatum}, "pnDatumVonBis");
    // Writes directly into the two date edits, so it is made after them.
    fJahr = std::make_unique<TDruckJahr>(edVonDatum, edBisDatum);

    // One row per check box, entered in fPanels under its filter; the row has no label because the
    // box carries its own text.
    const auto box = [this](const QString& text, const char* name, TEinAusDruckfilter bit, const char* panel) {
        auto* c = new QCheckBox(text, OptionsPanel());
        c->setObjectName(QString::fromLatin1(name));
        fPanels[bit] = OptionsZeile(QString(), {c}, panel);
        return c;
    };
    cbNettomethode = box(QStringLiteral("&Nettomethode"), "cbNettomethode", eadNettomethode, "pnNettomethode");
    cbSeitenwechselNachKonto =
        box(QStringLiteral("Seitenwechsel nach jedem Konto"), "cbSeitenwechselNachKonto", eadSeitenwechselNachKonto, "pnSeitenwechsel");
    cbKeineEAKonten = box(QStringLiteral("keine E/A Konten"), "cbKeineEAKonten", eadKeineEAKonten, "pnKeineEAKonten");

    // The "from" account drives the "to" account while both name the same.
    FKSVon = new TKontoselector(this);
    FKSBis = new TKontoselector(this);
    FKSVon->SetedKonto(edKontoVon);
    FKSVon->SetedKontoBez(edKontoVonBez);
    FKSBis->SetedKonto(edKontoBis);
    FKSBis->SetedKontoBez(edKontoBisBez);
    FKSVon->SlaveKonto = FKSBis;

    ConnectGuarded(nbBuchungsjahr, &QPushButton::clicked, [this] { BuchungsjahrWaehlen(); });
    connect(edKontoIndex, &QLineEdit::editingFinished, this, [this] { TApplication::Instance().Guard(this, [this] { SortierungVerlassen(); }); });
    edKontoIndex->onSelect = TNotifyEvent(this, this, [this](QObject*) { TApplication::Instance().Guard(this, [this] { SortierungWaehlen(); }); });
}

TfmBaseDruckenEinAusD::~TfmBaseDruckenEinAusD() = default;

TEinAusDruckfilters TfmBaseDruckenEinAusD::SichtbareDruckfilter() const
{
    return {eadKontoVonBis, eadBuchungsjahr, eadKontoIndex, eadDatumVonBis, eadNettomethode, eadSeitenwechselNachKonto, eadKeineEAKonten};
}

QWidget* TfmBaseDruckenEinAusD::panel(TEinAusDruckfilter bit) const { return fPanels[bit]; }

// Account kind and visible rows are settled here, before data is loaded; hidden rows keep their
// controls, and CreateCustomPrintOptions still reads their values.
void TfmBaseDruckenEinAusD::Create()
{
    TfmBaseDruckenD::Create();
    FKSVon->SetModus(KontoAuswahlModus());
    FKSBis->SetModus(KontoAuswahlModus());
    const TEinAusDruckfilters sichtbar = SichtbareDruckfilter();
    // Relies on the filters being numbered without gaps from eadKontoVonBis to eadKeineEAKonten.
    for (int bit = eadKontoVonBis; bit <= eadKeineEAKonten; ++bit)
        panel(TEinAusDruckfilter(bit))->setVisible(sichtbar.Contains(TEinAusDruckfilter(bit)));
}

void TfmBaseDruckenEinAusD::Load()
{
    TfmBaseDruckenD::Load();
    // This is a flag of its own beside the base's firstTime, which differs in case. The base has
    // cleared that one by now, so testing it here would skip the start values.
    if (!FirstTime)
        return;
    FirstTime = false;
    JahrSetzen(0);
    FKSVon->SetKonto(nullptr);
    FKSBis->SetKonto(nullptr);
    // With the field still empty this enters index 1 and its name.
    SortierungVerlassen();
}

void TfmBaseDruckenEinAusD::JahrSetzen(int32_t buchungsjahrID)
{
    // No new period: the dates and the check box stay as the user left them, and the text alone is
    // refreshed, as the year record may have been read again.
    if (!fJahr->Setzen(buchungsjahrID)) {
        if (Buchungsjahr())
            edBuchungsjahr->setText(jahrVonBis(*Buchungsjahr()));
        return;
    }
    edBuchungsjahr->setText(jahrVonBis(*Buchungsjahr()));
    // Each real change of the year switches the net method on again, whatever was set before. It
    // happens ahead of BuchungsjahrGeaendert, so that step has the last word.
    cbNettomethode->setChecked(true);
    BuchungsjahrGeaendert();
}

void TfmBaseDruckenEinAusD::BuchungsjahrWaehlen()
{
    // An id of 0 means that no year was chosen, and nothing changes.
    if (const int32_t id = TfmBuchungsjahrB::Waehlen(edBuchungsjahr, Buchungsjahr()))
        JahrSetzen(id);
}

// Which table's indexes can be used for sorting depends on the kind of account. Other kinds have
// none, and then SortierungWaehlen opens no list.
const TRecordClassInfo* TfmBaseDruckenEinAusD::kontoTabelle() const
{
    switch (KontoAuswahlModus()) {
    case kmSachkonto: return TBaseSachkonto::StaticClass();
    case kmKundenkonto: return TBaseKunde::StaticClass();
    case kmLieferantenkonto: return TBaseLieferant::StaticClass();
    default: return nullptr;
    }
}

// Brings any input to a usable index: empty text, "abc" and a number the table does not have all
// become 1. Without a table the number is 1 as well, but the name stays empty.
void TfmBaseDruckenEinAusD::SortierungVerlassen()
{
    const TRecordClassInfo* klasse = kontoTabelle();
    TTable* tabelle = klasse ? klasse->GetTable() : nullptr;
    int nr = edKontoIndex->text().trimmed().toInt();
    if (nr == 0 || !tabelle || !tabelle->GetIndexByNo(nr))
        nr = 1;
    TIndex* x = tabelle ? tabelle->GetIndexByNo(nr) : nullptr;
    edKontoIndex->setText(QString::number(nr));
    edKontoIndexBez->setText(x ? x->GetFriendlyName() : QString());
}

void TfmBaseDruckenEinAusD::SortierungWaehlen()
{
    const TRecordClassInfo* klasse = kontoTabelle();
    TTable* tabelle = klasse ? klasse->GetTable() : nullptr;
    if (!tabelle)
        return;
    std::unique_ptr<TfmDruckIndexB> wahl(TFormBase::CreateForm<TfmDruckIndexB>(this));
    wahl->fTabelle = tabelle;
    wahl->fAktuell = edKontoIndex->text().trimmed().toInt();
    if (wahl->ShowModal() != mrOk || wahl->Gewaehlt() < 0)
        return;
    edKontoIndex->setText(QString::number(wahl->Gewaehlt()));
    // The chosen number takes the same way as a typed one, which also fills in the name.
    SortierungVerlassen();
}

std::unique_ptr<TObject> TfmBaseDruckenEinAusD::CreateCustomPrintOptions()
{
    // OptionenKlasse returns a function that creates the options, hence the second pair of
    // brackets; a derived dialog can so supply a richer class while this method fills the common
    // part.
    std::unique_ptr<TBaseDruckOptionen> o = OptionenKlasse()();
    o->SetKontoVon(FKSVon->Konto());
    o->SetKontoBis(FKSBis->Konto());
    // The number is narrowed to eight bits, so index numbers have to stay at 127 or below.
    o->SetKontoSortierung(int8_t(edKontoIndex->text().trimmed().toInt()));
    o->SetBuchungsjahr(Buchungsjahr());
    o->SetVisibleDruckfilter(SichtbareDruckfilter());
    o->SetKontoAuswahl(KontoAuswahlModus());
    // Fields holding a month are widened to its first day here and to its last day in the next
    // line, so the period covers full months.
    o->SetVon_Datum(DruckDatum(edVonDatum, false));
    o->SetBis_Datum(DruckDatum(edBisDatum, true));
    o->SetNettomethode(cbNettomethode->isChecked());
    o->SetSeitenwechselNachJedemKonto(cbSeitenwechselNachKonto->isChecked());
    o->SetKeineEAKonten(cbKeineEAKonten->isChecked());
    return o;
}

// ---------------------------------------------------------------- ledger lists

TfmBaseDruckenFibuD::TfmBaseDruckenFibuD(QWidget* owner) : TfmBaseDruckenD(owner)
{
    setObjectName(QStringLiteral("fmBaseDruckenFibuD"));
    edBuchungsjahr = nurLesen(OptionsPanel(), "edBuchungsjahr");
    edBuchungsjahr->setMaximumWidth(60);
    nbBuchungsjahr = new QPushButton(QStringLiteral("..."), OptionsPanel());
    nbBuchungsjahr->setObjectName(QStringLiteral("nbBuchungsjahr"));
    nbBuchungsjahr->setMaximumWidth(30);
    lbBuchungsjahrVonBis = new QLabel(OptionsPanel());
    lbBuchungsjahrVonBis->setObjectName(QStringLiteral("lbBuchungsjahrVonBis"));
    fJahrPanel = OptionsZeile(QStringLiteral("Buchungsjahr:"), {edBuchungsjahr, nbBuchungsjahr, lbBuchungsjahrVonBis}, "pnBuchungsjahr");
    edVonDatum = datumEdit(OptionsPanel(), "edVonDatum");
    edBisDatum = datumEdit(OptionsPanel(), "edBisDatum");
    auto* lbBis = new QLabel(QStringLiteral("Bis Datum:"), OptionsPanel());
    lbBis->setBuddy(edBisDatum);
    OptionsZeile(QStringLiteral("Von Datum:"), {edVonDatum, lbBis, edBisDatum}, "pnDatumVonBis");
    fJahr = std::make_unique<TDruckJahr>(edVonDatum, edBisDatum);
    ConnectGuarded(nbBuchungsjahr, &QPushButton::clicked, [this] { BuchungsjahrWaehlen(); });
}

TfmBaseDruckenFibuD::~TfmBaseDruckenFibuD() = default;

// Names more filters than this dialog has controls for. The rows shown depend on eadBuchungsjahr
// alone, but the whole set is handed on in the print options.
TEinAusDruckfilters TfmBaseDruckenFibuD::SichtbareDruckfilter() const
{
    return {eadKontoVonBis, eadBuchungsjahr, eadKontoIndex, eadDatumVonBis, eadNettomethode, eadSeitenwechselNachKonto};
}

void TfmBaseDruckenFibuD::Create()
{
    TfmBaseDruckenD::Create();
    // Only the fiscal year's panel follows the filters here.
    fJahrPanel->setVisible(SichtbareDruckfilter().Contains(eadBuchungsjahr));
}

void TfmBaseDruckenFibuD::Load()
{
    TfmBaseDruckenD::Load();
    // As in the income and expense dialog, this is the variant's own flag; the base has already
    // cleared its own.
    if (!FirstTime)
        return;
    FirstTime = false;
    JahrSetzen(0);
}

void TfmBaseDruckenFibuD::JahrSetzen(int32_t buchungsjahrID)
{
    // The texts below are refreshed in any case, but BuchungsjahrGeaendert runs just for a new
    // period.
    const bool neu = fJahr->Setzen(buchungsjahrID);
    if (TBuchungsjahr* bj = GetBuchungsjahr()) {
        // The year is named after its end: one from 01.07.2023 to 30.06.2024 appears as "2024".
        edBuchungsjahr->setText(bj->LBis_Datum().ToDate().toString(QStringLiteral("yyyy")));
        lbBuchungsjahrVonBis->setText(jahrVonBis(*bj));
    }
    if (neu)
        BuchungsjahrGeaendert();
}

void TfmBaseDruckenFibuD::BuchungsjahrWaehlen()
{
    // The list opens on the year chosen, else on the current one.
    std::unique_ptr<TBuchungsjahr> auf = jahrLesen(GetBuchungsjahr() ? GetBuchungsjahr()->fID : 0);
    // The list gets a freshly read copy, which lives until this method ends; JahrSetzen then reads
    // the chosen year by its id.
    if (const int32_t id = TfmBuchungsjahrB::Waehlen(edBuchungsjahr, auf.get()))
        JahrSetzen(id);
}

std::unique_ptr<TObject> TfmBaseDruckenFibuD::CreateCustomPrintOptions()
{
    std::unique_ptr<TBaseDruckOptionen> o = OptionenKlasse()();
    o->SetBuchungsjahr(GetBuchungsjahr());
    o->SetVisibleDruckfilter(SichtbareDruckfilter());
    o->SetVon_Datum(DruckDatum(edVonDatum, false));
    o->SetBis_Datum(DruckDatum(edBisDatum, true));
    // There is no check box for the page break here, so it is switched off explicitly instead of
    // leaving it to the options' start value.
    o->SetSeitenwechselNachJedemKonto(false);
    return o;
}

