/*
 * Edits one amount in two currencies together with the exchange rate between them. The form keeps
 * a TbetragRec: typing an amount or a rate writes the record through SchreibeBetraege, and
 * anzeigen then fills the fields from it. Those writes fire the same textChanged signals, so
 * AntiRekurs and KursAntiRekurs hold the handlers off. The component owns the form, moves its
 * controls onto a host widget in Loaded and passes its settings on; before Loaded, most setters
 * just store their value. Changes made by the user go out through melden and OnBetragChange.
 */
#include "app/masterdata/BetragEingabe.h"

#include "app/masterdata/FWaehrung.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/controls/CCtrls.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/UiServices.h"
#include "base/utils/DivUtils.h"
#include "base/records/SSMkAccPB.h"

#include <QtCore/QEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>

#include <cmath>

namespace {

// Currencies are compared by ID. A missing one equals nothing, not even another missing one:
// gleich(nullptr, nullptr) is false.
bool gleich(const TWaehrungDaten* a, const TWaehrungDaten* b) { return a && b && a->ID == b->ID; }
bool gleich(const std::optional<TWaehrungDaten>& a, const TWaehrungDaten* b) { return a && gleich(&*a, b); }
bool eu(const TWaehrungDaten* w) { return w && w->EU_Waehrung; }
const TWaehrungDaten* ptr(const std::optional<TWaehrungDaten>& w) { return w ? &*w : nullptr; }

void betragFeld(TCustomNumericEdit* e, int laenge, int komma)
{
    e->setMaxLength(laenge);
    e->SetDecimalLen(komma);
    e->SetSigned(true);
    e->SetShowZero(false);
}

} // namespace

// Digits are read as a currency code, other text as a name in capitals: " eur " looks for EUR,
// "12" for code 12. Empty text and a failed lookup both give nullopt, so a caller who must tell
// them apart has to check the text, as edWEHExit does.
std::optional<TWaehrungDaten> WaehrungZuText(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    TBaseWaehrung w;
    w.GetPB()->SetStatusFilter({4});
    bool zahl = false;
    const int code = t.toInt(&zahl);
    if (zahl)
        w.SetKeyCode(code);
    else
        w.SetKeyWaehrung(t.toUpper());
    w.GetPB()->Curr();
    if (w.GetPB()->status() != 0)
        return std::nullopt;
    return TMandantInlandDatenbank::Waehrung(w.fID);
}

// ---------------------------------------------------------------- the embedded form

TfmBetragEingabe::TfmBetragEingabe(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmBetragEingabe"));
    auto numerisch = [this](const char* name, int laenge, int komma) {
        auto* e = new TNumericEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        betragFeld(e, laenge, komma);
        return e;
    };
    edFirstLine = numerisch("edFirstLine", 16, 2);
    edSecondLine = numerisch("edSecondLine", 16, 2);
    // textChanged also fires when the program sets the text, so edBetragChange needs AntiRekurs to
    // tell typing from anzeigen.
    for (TCustomNumericEdit* e : {edFirstLine, edSecondLine}) {
        e->SetPunctuated(true);
        QFont f = e->font();
        f.setBold(true);
        e->setFont(f);
        connect(e, &QLineEdit::textChanged, this, [this, e] { edBetragChange(e); });
    }
    edKurs = numerisch("edKurs", 9, 4);
    // Stays locked until InitMitKurs or freigabe has looked at the foreign currency; one with
    // EU_Waehrung keeps it locked.
    edKurs->setEnabled(false);
    connect(edKurs, &QLineEdit::textChanged, this, [this] { edKursChange(); });
    lbFirstLine = new QLabel(this);
    lbFirstLine->setObjectName(QStringLiteral("lbFirstLine"));
    lbSecondLine = new QLabel(this);
    lbSecondLine->setObjectName(QStringLiteral("lbSecondLine"));
    for (QLabel* l : {lbFirstLine, lbSecondLine}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    cbChangeWEH = new QCheckBox(this);
    cbChangeWEH->setObjectName(QStringLiteral("cbChangeWEH"));
    connect(cbChangeWEH, &QCheckBox::clicked, this, [this] { cbChangeWEHClick(); });
    edWEH = new TMkSpeedEdit(this);
    edWEH->setObjectName(QStringLiteral("edWEH"));
    edWEH->setMaxLength(3);
    // textEdited comes from user input alone, so the setText here does not call this handler
    // again.
    connect(edWEH, &QLineEdit::textEdited, edWEH, [this](const QString& t) {
        if (t != t.toUpper())
            edWEH->setText(t.toUpper());
    });
    edWEH->onGetRecClass = [](QObject*, TRecordClass& cls) { cls = TBaseWaehrung::StaticClass(); };
    // Follows the same rule as WaehrungZuText, a number as code and the rest as name, so that the
    // field's own lookup and edWEHExit look for the same record.
    edWEH->onGetKey = [this](QObject*, int8_t& keyNo, TKeyBuffer& key) {
        TBaseWaehrung w;
        bool zahl = false;
        const int code = edWEH->text().trimmed().toInt(&zahl);
        if (zahl)
            w.SetKeyCode(code);
        else
            w.SetKeyWaehrung(edWEH->text().trimmed().toUpper());
        keyNo = w.GetPB()->keyNo();
        key = w.GetPB()->keyBuffer();
    };
    edWEH->onGetBrowseClass = [](QObject*, TFormClass& cls) { cls = TFormClass::Of<TfmWaehrungB>(); };
    edWEH->onInitBrowser = [this](QObject*, TFormBaseBrowse* b) {
        if (auto* wb = qobject_cast<TfmWaehrungB*>(b))
            wb->SetFuerDatum(KursDatum);
    };
    edWEH->OnExit = TNotifyEvent(this, this, [this](QObject*) { edWEHExit(); });
    edWEH->onSelect = TNotifyEvent(this, this, [this](QObject*) { edWEHSelect(); });
}

TfmBetragEingabe::~TfmBetragEingabe()
{
    // Lets the owner drop its pointer if the form dies first.
    if (OnNotifyDestroy)
        OnNotifyDestroy();
}

// Creates the record on first use, with zero amounts in the home currency. That needs
// mandantInland; without it a message appears and EAbort is thrown, so even a plain read can
// throw.
TbetragRec& TfmBetragEingabe::Betrag()
{
    if (!fBetrag) {
        if (!mandantInland) {
            UiServices().MessageDlg(QStringLiteral("Interner fehler: mandantInland fehlt!"), mtError, mbOKOnly, 0);
            throw EAbort(QStringLiteral("mandantInland fehlt"));
        }
        fBetrag = std::make_unique<TbetragRec>(mandantInland->Waehrung_Inland(), Currency(), Currency(), Currency(), aeNicht);
    }
    return *fBetrag;
}

// An existing record is overwritten in place, so a reference from Betrag() stays valid here.
// ChangeWaehrungTo, in contrast, replaces the object.
void TfmBetragEingabe::SetBetrag(const TbetragRec& betrag)
{
    if (!fBetrag)
        fBetrag = std::make_unique<TbetragRec>(betrag);
    else
        fBetrag->Assign(betrag);
}

void TfmBetragEingabe::zeige(TCustomNumericEdit* e, Currency betrag)
{
    // fMul turns the sign for display: a stored 12.50 shows as -12.50 when fMul is -1. The text
    // has to be empty exactly when the value is zero, so a leftover "0" is written again although
    // the number matches.
    const Currency wert = fMul < 0 ? Currency() - betrag : betrag;
    // An unchanged value is not written, so that no change is reported for it.
    if (e->GetAsCurrency() != wert || e->text().isEmpty() != (wert == Currency()))
        e->SetAsCurrency(wert);
}

void TfmBetragEingabe::anzeigen()
{
    ++AntiRekurs;
    // Lowers the count even when Betrag() throws; a count left up would make the amount fields
    // ignore typing from then on.
    struct Ende {
        int& z;
        ~Ende() { --z; }
    } ende {AntiRekurs};
    TbetragRec& b = Betrag();
    const TWaehrungDaten* w1;
    Currency b1;
    // The first line shows the alternative currency under the override, the primary one when it is
    // the only line, and otherwise the home currency.
    if (OverrideInlandsWEH) {
        w1 = b.LWaehrungInlandAlternativ();
        b1 = b.LBetragInlandAlternativ();
    } else if (einzeilig) {
        w1 = b.LWaehrungPrimaer();
        b1 = b.LBetragPrimaer();
    } else {
        w1 = b.LWaehrungInland();
        b1 = b.LBetragInland();
    }
    // Kept as a copy, because edBetragChange needs it later, when ChangeWaehrungTo may have
    // replaced the record.
    WEH1 = w1 ? std::optional<TWaehrungDaten>(*w1) : std::nullopt;
    zeige(edFirstLine, b1);
    lbFirstLine->setText(w1 ? w1->Bezeichnung.trimmed() : QString());
    if (!einzeilig) {
        // Keeps one currency from appearing twice. With EUR in the first line and USD as primary,
        // the second line is USD; with EUR as primary, it is the alternative currency.
        const bool primaerIstErste = gleich(WEH1, b.LWaehrungPrimaer());
        const TWaehrungDaten* w2 = primaerIstErste ? b.LWaehrungAlternativ() : b.LWaehrungPrimaer();
        WEH2 = w2 ? std::optional<TWaehrungDaten>(*w2) : std::nullopt;
        zeige(edSecondLine, primaerIstErste ? b.LBetragAlternativ() : b.LBetragPrimaer());
        lbSecondLine->setText(w2 ? w2->Bezeichnung.trimmed() : QString());
        edWEH->setText(w2 ? w2->Bezeichnung.trimmed() : QString());
        edWEH->RememberText();
    }
}

void TfmBetragEingabe::Init()
{
    // Has to be set before anzeigen, since zeige takes the sign from it.
    fMul = VorzeichenUmdrehen ? -1 : 1;
    anzeigen();
    ++CBAntiRekurs;
    // Ticked means that the record's primary currency is not the one in the first line.
    cbChangeWEH->setChecked(!gleich(WEH1, Betrag().LWaehrungPrimaer()));
    --CBAntiRekurs;
}

void TfmBetragEingabe::InitMitKurs()
{
    fMul = VorzeichenUmdrehen ? -1 : 1;
    anzeigen();
    // A change handler called from edKursChange or edBetragChange may lead back here; the rate
    // field then keeps its value.
    if (KursAntiRekurs == 0) {
        ++KursAntiRekurs;
        TbetragRec& b = Betrag();
        const TWaehrungDaten* fw = b.InternFWaehrung();
        if (DoEnableKurs)
            DoEnableKurs(!eu(fw));
        const TWaehrungDaten* pri = mandantInland->Waehrung_Primaer();
        const TWaehrungDaten* sek = mandantInland->Waehrung_Sekundaer();
        // -0.0001 means that no rate was given. A rate of 0 counts as given, since 0 + 0.0001 lies
        // above 1e-9.
        const bool kursGesetzt = std::fabs(KursFuerFW + 0.0001) > 1e-9;
        // The sources have a fixed order: the rate implied by the stored amounts, then KursFuerFW,
        // then BerechneKurs. Without a foreign amount no rate can be implied, and a foreign
        // currency with EU_Waehrung goes straight to BerechneKurs.
        double kurs;
        if (!eu(pri) && !gleich(pri, sek) && gleich(fw, sek)) {
            // The book currency against the euro.
            if (b.InternBetragF() != Currency() && !eu(fw))
                kurs = BerechneKurs2(pri, fw, b.InternBetragPri(), b.InternBetragF());
            else if (kursGesetzt && !eu(fw))
                kurs = KursFuerFW;
            else
                kurs = BerechneKurs(pri, fw, true);
        } else if (b.InternBetragF() != Currency() && !eu(fw)) {
            kurs = BerechneKurs2(fw, sek, b.InternBetragF(), b.InternBetragEuro());
        } else if (kursGesetzt && !eu(fw)) {
            kurs = KursFuerFW;
        } else {
            kurs = BerechneKurs(fw, sek, true);
        }
        // KursAntiRekurs is up, so this write does not run edKursChange and recalculate the
        // amounts.
        edKurs->SetAsDouble(kurs);
        --KursAntiRekurs;
    }
    ++CBAntiRekurs;
    cbChangeWEH->setChecked(!gleich(WEH1, Betrag().LWaehrungPrimaer()));
    --CBAntiRekurs;
}

double TfmBetragEingabe::kursLesen() const { return edKurs->GetAsDouble(); }

void TfmBetragEingabe::melden(QWidget* control)
{
    if (!doNOTMessage && OnBetragChange)
        OnBetragChange(control);
}

void TfmBetragEingabe::edBetragChange(TCustomNumericEdit* line)
{
    if (AntiRekurs > 0 || laden)
        return;
    ++AntiRekurs;
    ++KursAntiRekurs;
    struct Ende {
        int& a;
        int& k;
        ~Ende()
        {
            --a;
            --k;
        }
    } ende {AntiRekurs, KursAntiRekurs};
    TbetragRec& b = Betrag();
    // WEH1 and WEH2 come from the last anzeigen, so a line is read in the currency it was shown
    // in.
    const TWaehrungDaten* wL = ptr(line == edFirstLine ? WEH1 : WEH2);
    // Undoes the sign change made by zeige; the record holds the unturned amount.
    const Currency getippt = fMul < 0 ? Currency() - line->GetAsCurrency() : line->GetAsCurrency();
    // A text change that leaves the amount alone, such as a mere change of format, ends here
    // without recalculation or report.
    if (b.CurrencyFromWEH(wL) == getippt)
        return;
    const TWaehrungDaten* fw = b.InternFWaehrung();
    const double r = eu(fw) ? 0 : kursLesen();
    double kurs = 0;
    // The home amount is fixed and the foreign one was typed, so the rate has to give way. kurs
    // goes in as 0, and what it holds after the call is shown.
    if (InlandFixiert && !eu(fw) && gleich(wL, fw)) {
        b.SchreibeBetraege(fw, b.LWaehrungInland(), getippt, b.LBetragInland(), kurs, AnkaufsKurs, KursDatum);
        edKurs->SetAsDouble(kurs);
    } else if (InlandFixiert || eu(fw) || gleich(wL, fw)) {
        // Here the displayed rate holds and the other amounts follow from the typed one. For a
        // foreign currency with EU_Waehrung r is 0.
        kurs = r;
        b.SchreibeBetraege(wL, nullptr, getippt, Currency(), kurs, AnkaufsKurs, KursDatum);
    } else if (kursFix) {
        // The rate is locked and the home side was typed, so the foreign amount has to follow. The
        // input is converted to the secondary currency and multiplied by the rate: 100.00 at a
        // rate of 1.25 gives 125.00, rounded to two places.
        const TWaehrungDaten* euro = mandantInland->Waehrung_Sekundaer();
        const Currency inEuro = AnkaufsKurs ? WaehrungUmrechnenAnkauf(getippt, wL, euro, KursDatum)
                                            : WaehrungUmrechnenVerkauf(getippt, wL, euro, KursDatum);
        const Currency fremd = RoundExtC(Currency::FromDouble(r * inEuro.ToDouble()), 2);
        kurs = 0;
        b.SchreibeBetraege(fw, euro, fremd, inEuro, kurs, AnkaufsKurs, KursDatum);
    } else {
        // Nothing is fixed: the foreign amount stays, the typed amount is taken over and the rate
        // is the result.
        kurs = 0;
        b.SchreibeBetraege(fw, wL, b.InternBetragF(), getippt, kurs, AnkaufsKurs, KursDatum);
        edKurs->SetAsDouble(kurs);
    }
    // anzeigen raises the counter itself, so its writes stay silent. The counter goes up again
    // before melden, so that a handler which sets the amount fields does not land in this method.
    --AntiRekurs;
    anzeigen();
    ++AntiRekurs;
    melden(line);
}

void TfmBetragEingabe::edKursChange()
{
    if (laden || KursAntiRekurs > 0)
        return;
    ++KursAntiRekurs;
    TbetragRec& b = Betrag();
    double kurs = kursLesen();
    // The zero test below needs the rate as typed, and kurs is handed to SchreibeBetraege in
    // between.
    const double getippt = kurs;
    // One amount has to stand so that the rate can decide the other: the home amount with
    // InlandFixiert, otherwise the foreign one.
    if (InlandFixiert)
        b.SchreibeBetraege(b.LWaehrungInland(), nullptr, b.LBetragInland(), Currency(), kurs, AnkaufsKurs, KursDatum);
    else
        b.SchreibeBetraege(b.InternFWaehrung(), nullptr, b.InternBetragF(), Currency(), kurs, AnkaufsKurs, KursDatum);
    const TWaehrungDaten* home = mandantInland->Waehrung_Inland();
    // No counter-amount can follow from a rate of 0. If the primary currency is the home currency,
    // the other side is cleared: the book amount when home is the secondary currency, otherwise
    // the euro amount.
    if (getippt == 0 && gleich(b.LWaehrungPrimaer(), home) && !eu(home)) {
        if (gleich(home, mandantInland->Waehrung_Sekundaer()))
            b.SetInternBetragPri(Currency());
        else
            b.SetInternBetragEuro(Currency());
    }
    // Init and not InitMitKurs, as the rate field has to keep what is being typed.
    Init();
    melden(edKurs);
    --KursAntiRekurs;
}

void TfmBetragEingabe::ChangeWaehrungTo(const TWaehrungDaten* waehrung, TAutoEuro modus)
{
    TbetragRec& b = Betrag();
    // Null or the present currency leads to the else branch, which changes the mode alone;
    // SetautoEuro relies on that.
    if (waehrung && !gleich(waehrung, b.LWaehrungPrimaer())) {
        auto neu = std::make_unique<TbetragRec>(waehrung, Currency(), Currency(), Currency(), modus);
        const TWaehrungDaten* pri = b.LWaehrungPrimaer();
        // Decides which second amount goes along. When the primary currency is also the home
        // currency, primary and home would be the same currency twice and imply no rate, so the
        // alternative amount is carried over instead.
        const bool alternativ = (gleich(pri, b.LWaehrungInland()) && !eu(pri)
                                 && !gleich(mandantInland->Waehrung_Primaer(), mandantInland->Waehrung_Sekundaer()))
                                || OverrideInlandsWEH;
        double kurs = 0;
        if (alternativ)
            neu->SchreibeBetraege(pri, b.LWaehrungInlandAlternativ(), b.LBetragPrimaer(), b.LBetragInlandAlternativ(), kurs,
                                  AnkaufsKurs, KursDatum);
        else
            neu->SchreibeBetraege(pri, b.LWaehrungInland(), b.LBetragPrimaer(), b.LBetragInland(), kurs, AnkaufsKurs, KursDatum);
        // InitMitKurs below works the rate out again, except when it is reached during another
        // rate change; then the value written here remains.
        ++KursAntiRekurs;
        edKurs->SetAsDouble(kurs);
        --KursAntiRekurs;
        // Destroys the old record. From here on b is dangling and must not be used.
        fBetrag = std::move(neu);
        InitMitKurs();
    } else {
        b.SetAutoEuro_Nr(modus);
        Init();
    }
    // Reported from both branches, even when currency and mode were already the same.
    melden(edWEH);
}

void TfmBetragEingabe::cbChangeWEHClick()
{
    if (CBAntiRekurs > 0)
        return;
    // h is the currency for the unticked box and a the one for the ticked box; the override swaps
    // them. If tick and record already agree, nothing happens. The switch sets the mode to
    // aeNicht, whereas edWEHExit keeps the present one.
    const TWaehrungDaten* h = OverrideInlandsWEH ? mandantInland->Waehrung_Alternativ() : mandantInland->Waehrung_Inland();
    const TWaehrungDaten* a = OverrideInlandsWEH ? mandantInland->Waehrung_Inland() : mandantInland->Waehrung_Alternativ();
    const bool primaerIstH = gleich(Betrag().LWaehrungPrimaer(), h);
    if (cbChangeWEH->isChecked() && primaerIstH)
        ChangeWaehrungTo(a, aeNicht);
    else if (!cbChangeWEH->isChecked() && !primaerIstH)
        ChangeWaehrungTo(h, aeNicht);
}

void TfmBetragEingabe::edWEHExit()
{
    std::optional<TWaehrungDaten> w = WaehrungZuText(edWEH->text());
    // Text that matches no currency goes to the record selection; empty text skips it.
    if (!w && !edWEH->text().trimmed().isEmpty() && edWEH->SelectRecord(srSelectCombo) && edWEH->SelectedRecord())
        w = TMandantInlandDatenbank::Waehrung(static_cast<TBaseWaehrung*>(edWEH->SelectedRecord())->fID);
    // Empty text or no choice falls back to the currency of the unticked box, so clearing the
    // field leads back to it.
    if (!w) {
        const TWaehrungDaten* h = OverrideInlandsWEH ? mandantInland->Waehrung_Alternativ() : mandantInland->Waehrung_Inland();
        if (h)
            w = *h;
    }
    edWEH->setText(w ? w->Bezeichnung.trimmed() : QString());
    // The same currency skips the switch, so merely leaving the field reports no change.
    if (w && !gleich(&*w, Betrag().LWaehrungPrimaer()))
        ChangeWaehrungTo(&*w, Betrag().AutoEuro_Nr());
    if (OnInternalExit)
        OnInternalExit(edWEH);
}

void TfmBetragEingabe::edWEHSelect()
{
    // Without a selected record, the field and the amount stay as they were.
    if (edWEH->SelectRecord(srSelectCombo) && edWEH->SelectedRecord())
        if (auto w = TMandantInlandDatenbank::Waehrung(static_cast<TBaseWaehrung*>(edWEH->SelectedRecord())->fID)) {
            edWEH->setText(w->Bezeichnung.trimmed());
            if (!gleich(&*w, Betrag().LWaehrungPrimaer()))
                ChangeWaehrungTo(&*w, Betrag().AutoEuro_Nr());
        }
}

// ---------------------------------------------------------------- the component

TBetragEingabeComp::TBetragEingabeComp(QObject* owner) : QObject(owner)
{
    setObjectName(QStringLiteral("BetragEingabeComp"));
    fParent = qobject_cast<QWidget*>(owner);
    fWaehrung = QStringLiteral("EUR");
    for (QColor& c : fColor)
        c = QColor();
}

TBetragEingabeComp::~TBetragEingabeComp()
{
    fDestroying = true;
    if (fForm) {
        // The callback would reach into this object while it is being destroyed.
        fForm->OnNotifyDestroy = nullptr;
        // The controls live on the host; they go with the form that made them.
        for (QWidget* w : std::initializer_list<QWidget*> {fForm->edFirstLine, fForm->edSecondLine, fForm->lbFirstLine,
                                                           fForm->lbSecondLine, fForm->cbChangeWEH, fForm->edKurs, fForm->edWEH})
            delete w;
        delete fForm.data();
    }
}

TfmBetragEingabe* TBetragEingabeComp::betragEingabeForm()
{
    // Made on first use, so that setters can run before Loaded. The form has no parent; the
    // destructor deletes it.
    if (!fForm) {
        fForm = new TfmBetragEingabe(nullptr);
        fForm->OnNotifyDestroy = [this] { fForm = nullptr; };
        // Name and mode are taken over from the record first, then fields and visibility are
        // brought up to date. onChangeBetrag comes last, so its handler sees the finished state.
        fForm->OnBetragChange = [this](QWidget* c) {
            if (const TWaehrungDaten* w = fForm->Betrag().LWaehrungPrimaer())
                fWaehrung = w->Bezeichnung.trimmed();
            fAutoEuro = fForm->Betrag().AutoEuro_Nr();
            fForm->Init();
            sichtbarkeit();
            if (onChangeBetrag)
                onChangeBetrag(this, c, zeile(c));
        };
        fForm->DoEnableKurs = [this](bool an) {
            fForm->edKurs->setEnabled(an && fEnabled && !fOverrideKursDisabled);
        };
        for (QWidget* w : std::initializer_list<QWidget*> {fForm->edFirstLine, fForm->edSecondLine, fForm->cbChangeWEH, fForm->edKurs,
                                                           fForm->edWEH})
            w->installEventFilter(this);
    }
    return fForm;
}

bool TBetragEingabeComp::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        // The cast holds because the filter is installed on widgets alone.
        auto* w = static_cast<QWidget*>(watched);
        const TChangeBetrag& e = event->type() == QEvent::FocusIn ? onEnter : onExit;
        if (e)
            e(this, w, zeile(w));
    }
    return QObject::eventFilter(watched, event);
}

TLineNo TBetragEingabeComp::zeile(QWidget* c) const
{
    if (!fForm)
        return lnWEH;
    if (c == fForm->edFirstLine)
        return lnFirst;
    if (c == fForm->edSecondLine)
        return lnSecond;
    // The checkbox is reported as lnWEH too, like any control not tested above.
    return c == fForm->edKurs ? lnKurs : lnWEH;
}

void TBetragEingabeComp::Loaded()
{
    TfmBetragEingabe* f = betragEingabeForm();
    QWidget* ziel = fParent ? fParent.data() : static_cast<QWidget*>(f);
    for (QWidget* w : std::initializer_list<QWidget*> {f->edFirstLine, f->edSecondLine, f->lbFirstLine, f->lbSecondLine,
                                                       f->cbChangeWEH, f->edKurs, f->edWEH}) {
        // setParent hides a widget; sichtbarkeit, reached through anwenden at the end, shows the
        // needed ones again.
        w->setParent(ziel);
        if (fPopup) {
            w->setContextMenuPolicy(Qt::CustomContextMenu);
            // Connected here once, so a menu has to be set before Loaded. The point arrives in the
            // control's own coordinates.
            connect(w, &QWidget::customContextMenuRequested, fPopup, [this, w](const QPoint& p) { fPopup->popup(w->mapToGlobal(p)); });
        }
    }
    // Has to be cleared before the calls below, which would otherwise store their value and
    // return.
    fLoading = false;
    // Without this, the report from SetautoEuro would overwrite fWaehrung with the new record's
    // currency before Setwaehrung reads it.
    f->doNOTMessage = true;
    f->Betrag();
    SetautoEuro(fAutoEuro);
    Setwaehrung(fWaehrung);
    f->doNOTMessage = false;
    anwenden();
}

void TBetragEingabeComp::anwenden()
{
    if (fLoading || fDestroying)
        return;
    TfmBetragEingabe* f = betragEingabeForm();
    // The settings go in first, because InitMitKurs picks currencies and signs by them.
    f->kursFix = fKursSperre;
    f->VorzeichenUmdrehen = fVorzeichen;
    f->einzeilig = !fWithSecondLine;
    f->OverrideInlandsWEH = fOverrideInlandsWEH;
    f->InitMitKurs();
    layout();
    TCustomNumericEdit* felder[4] = {f->edFirstLine, f->edSecondLine, f->edKurs, nullptr};
    QWidget* reihe[4] = {f->edFirstLine, f->edSecondLine, f->edKurs, f->edWEH};
    for (int i = 0; i < 4; ++i) {
        // An invalid colour leaves the palette as it is, so setting one does not undo an earlier
        // colour.
        if (fColor[i].isValid()) {
            QPalette p = reihe[i]->palette();
            p.setColor(QPalette::Text, fColor[i]);
            reihe[i]->setPalette(p);
        }
        // Without a tab stop the field can still be reached with the mouse.
        reihe[i]->setFocusPolicy(fTabStop[i] ? Qt::StrongFocus : Qt::ClickFocus);
    }
    (void)felder;
    // The tab order follows the configured numbers.
    std::vector<std::pair<int, QWidget*>> ordnung;
    for (int i = 0; i < 4; ++i)
        ordnung.emplace_back(fTabOrder[i], reihe[i]);
    // Equal numbers keep the order of reihe. The numbers 3, 1, 2, 2 give second line, rate,
    // currency, first line.
    std::stable_sort(ordnung.begin(), ordnung.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 1; i < ordnung.size(); ++i)
        QWidget::setTabOrder(ordnung[i - 1].second, ordnung[i].second);
    freigabe();
    sichtbarkeit();
}

void TBetragEingabeComp::layout()
{
    if (!fForm)
        return;
    TfmBetragEingabe* f = fForm;
    const int h = f->edFirstLine->sizeHint().height();
    f->edFirstLine->setGeometry(fRelLeft, fRelTop, fBetragWidth, h);
    // The label starts 3 pixels after the field: with left 10 and width 100 it is at 113.
    f->lbFirstLine->setGeometry(fRelLeft + fBetragWidth + 3, fRelTop + 3, 40, h - 3);
    f->cbChangeWEH->setGeometry(fRelLeft + fCb.x(), fRelTop + fCb.y(), 20, 17);
    f->edKurs->setGeometry(fRelLeft + fKurs.x(), fRelTop + fKurs.y(), 90, h);
    const int x2 = fRelLeft + fSecond.x(), y2 = fRelTop + fSecond.y();
    f->edSecondLine->setGeometry(x2, y2, fBetragWidth, h);
    f->lbSecondLine->setGeometry(x2 + fBetragWidth + 3, y2 + 3, 40, h - 3);
    // Takes the same place as lbSecondLine; sichtbarkeit shows at most one of the two.
    f->edWEH->setGeometry(x2 + fBetragWidth + 2, y2, 50, h);
}

void TBetragEingabeComp::freigabe()
{
    if (!fForm)
        return;
    TfmBetragEingabe* f = fForm;
    f->edFirstLine->setEnabled(fEnabled);
    f->cbChangeWEH->setEnabled(fEnabled);
    f->edWEH->setEnabled(fEnabled);
    f->edSecondLine->setEnabled(fEnabled && fSecondLineEnabled);
    // The same condition as in DoEnableKurs. Both set this field, so they have to change together.
    f->edKurs->setEnabled(fEnabled && !eu(f->Betrag().InternFWaehrung()) && !fOverrideKursDisabled);
}

void TBetragEingabeComp::sichtbarkeit()
{
    if (!fForm || fLoading || fDestroying)
        return;
    TfmBetragEingabe* f = fForm;
    const bool v = fVisible;
    const TbetragRec& b = f->Betrag();
    const TWaehrungDaten* pri = mandantInland->Waehrung_Primaer();
    const TWaehrungDaten* sek = mandantInland->Waehrung_Sekundaer();
    f->edFirstLine->setVisible(v);
    // fDontHideWEHLable keeps the label when the amount is hidden, but not against fWithWEHLabel.
    f->lbFirstLine->setVisible((v || fDontHideWEHLable) && fWithWEHLabel);
    f->cbChangeWEH->setVisible(v && fWithSecondLine && fWithFremdWehCB);
    // The currency can be edited when the foreign currency differs from the home currency, or with
    // fAlwaysWEH; the plain label gives way to the field.
    const bool wehSichtbar = v && fWithWehEdit && fWithSecondLine && (!gleich(b.InternFWaehrung(), b.LWaehrungInland()) || fAlwaysWEH);
    f->edWEH->setVisible(wehSichtbar);
    f->edSecondLine->setVisible(v && fWithSecondLine);
    f->lbSecondLine->setVisible((v || fDontHideWEHLable) && fWithSecondLine && fWithWEHLabel && !wehSichtbar);
    // A rate field set from outside replaces this one. With a single line the rate appears when
    // the foreign currency is the book currency, has no EU_Waehrung and differs from the secondary
    // currency.
    f->edKurs->setVisible(v && !fKursEdit
                          && (fWithSecondLine || (!eu(pri) && gleich(b.InternFWaehrung(), pri) && !gleich(pri, sek))));
}

const TbetragRec& TBetragEingabeComp::Betrag() { return betragEingabeForm()->Betrag(); }

void TBetragEingabeComp::SetBetrag(const TbetragRec& betrag)
{
    TfmBetragEingabe* f = betragEingabeForm();
    const TWaehrungDaten* vorher = f->HatBetrag() ? f->Betrag().LWaehrungPrimaer() : nullptr;
    // The ID is saved now because f->SetBetrag overwrites the record in place, after which the
    // pointer may show the new currency. No earlier record counts as 0.
    const int32_t vorherID = vorher ? vorher->ID : 0;
    f->SetBetrag(betrag);
    const TWaehrungDaten* jetzt = f->Betrag().LWaehrungPrimaer();
    // With the same currency the rate field stays as it is, even if the new amounts imply another
    // rate; ReInitMitKursEdit works it out again.
    if (jetzt && jetzt->ID == vorherID)
        ReInit();
    else
        ReInitMitKursEdit();
    sichtbarkeit();
}

void TBetragEingabeComp::ReInit() { betragEingabeForm()->Init(); }

void TBetragEingabeComp::ReInitMitKursEdit() { betragEingabeForm()->InitMitKurs(); }

void TBetragEingabeComp::SetFocus(TLineNo line)
{
    TfmBetragEingabe* f = betragEingabeForm();
    QWidget* w = line == lnFirst ? static_cast<QWidget*>(f->edFirstLine)
                 : line == lnSecond ? static_cast<QWidget*>(f->edSecondLine)
                 : line == lnKurs ? static_cast<QWidget*>(f->edKurs)
                                  : static_cast<QWidget*>(f->edWEH);
    // A hidden or disabled field is passed over without notice.
    if (w->isVisible() && w->isEnabled())
        w->setFocus(Qt::OtherFocusReason);
}

void TBetragEingabeComp::SelectWaehrung()
{
    TfmBetragEingabe* f = betragEingabeForm();
    if (const TWaehrungDaten* w = f->Betrag().LWaehrungPrimaer())
        f->edWEH->setText(QString::number(w->ID));
    f->edWEHSelect();
}

void TBetragEingabeComp::Setwaehrung(const QString& name)
{
    fWaehrung = name;
    // Loaded calls this again with the stored name.
    if (fLoading || fDestroying)
        return;
    std::optional<TWaehrungDaten> w;
    {
        TBaseWaehrung r;
        r.GetPB()->SetStatusFilter({4});
        // Looks by name alone; digits are not tried as a code, unlike in WaehrungZuText.
        r.SetKeyWaehrung(name.trimmed().toUpper());
        r.GetPB()->Curr();
        if (r.GetPB()->status() == 0)
            w = TMandantInlandDatenbank::Waehrung(r.fID);
    }
    if (w) {
        betragEingabeForm()->ChangeWaehrungTo(&*w, fAutoEuro);
    } else if (const TWaehrungDaten* pri = mandantInland ? mandantInland->Waehrung_Primaer() : nullptr) {
        // An unknown name gives way to the book currency, and fWaehrung is corrected to match.
        fWaehrung = pri->Bezeichnung.trimmed();
        betragEingabeForm()->ChangeWaehrungTo(pri, fAutoEuro);
    }
}

void TBetragEingabeComp::SetautoEuro(TAutoEuro v)
{
    fAutoEuro = v;
    if (!fLoading && !fDestroying)
        betragEingabeForm()->ChangeWaehrungTo(nullptr, v);
}

void TBetragEingabeComp::Setvisible(bool v)
{
    fVisible = v;
    sichtbarkeit();
}

void TBetragEingabeComp::Setenabled(bool v)
{
    fEnabled = v;
    if (!fLoading)
        freigabe();
}

// Takes effect in Loaded, which moves the controls; a later call does not move them.
void TBetragEingabeComp::Setparent(QWidget* p) { fParent = p; }

void TBetragEingabeComp::SetrelLeft(int v)
{
    fRelLeft = v;
    if (!fLoading)
        layout();
}

void TBetragEingabeComp::SetrelTop(int v)
{
    fRelTop = v;
    if (!fLoading)
        layout();
}

void TBetragEingabeComp::SetbetragWidth(int v)
{
    fBetragWidth = v;
    if (!fLoading)
        layout();
}

void TBetragEingabeComp::SetOffsets(QPoint cb, QPoint kurs, QPoint secondLine)
{
    fCb = cb;
    fKurs = kurs;
    fSecond = secondLine;
    if (!fLoading)
        layout();
}

void TBetragEingabeComp::SetwithSecondLine(bool v)
{
    fWithSecondLine = v;
    // Needs the full pass, because the currency of the first line depends on whether there is a
    // second one.
    anwenden();
}

void TBetragEingabeComp::SetwithWEHLabel(bool v)
{
    fWithWEHLabel = v;
    sichtbarkeit();
}

void TBetragEingabeComp::SetwithFremdWehCB(bool v)
{
    fWithFremdWehCB = v;
    sichtbarkeit();
}

void TBetragEingabeComp::SetwithWehEdit(bool v)
{
    fWithWehEdit = v;
    sichtbarkeit();
}

void TBetragEingabeComp::SetsecondLineEnabled(bool v)
{
    fSecondLineEnabled = v;
    if (!fLoading)
        freigabe();
}

void TBetragEingabeComp::SetvorzeichenUmdrehen(bool v)
{
    fVorzeichen = v;
    if (!fLoading) {
        betragEingabeForm()->VorzeichenUmdrehen = v;
        // Init renews fMul and shows the amount again; the stored amount keeps its sign.
        betragEingabeForm()->Init();
    }
}

void TBetragEingabeComp::SetkursSperre(bool v)
{
    fKursSperre = v;
    // Passed on at once, even while loading. It acts on the next amount typed on the home side.
    betragEingabeForm()->kursFix = v;
}

void TBetragEingabeComp::SetOverrideKursDisabled(bool v)
{
    fOverrideKursDisabled = v;
    if (!fLoading)
        freigabe();
}

void TBetragEingabeComp::SetOverrideInlandsWEH(bool v)
{
    if (fOverrideInlandsWEH == v)
        return;
    fOverrideInlandsWEH = v;
    if (!fLoading) {
        betragEingabeForm()->OverrideInlandsWEH = v;
        // Changes the lines and the checkbox but does not work out the rate again.
        betragEingabeForm()->Init();
    }
}

// This value and the next two live in the form: a setter creates it if need be, a getter returns a
// default without it. Setting them recalculates nothing; they count from the next calculation on.
void TBetragEingabeComp::SetAnkaufskurs(bool v) { betragEingabeForm()->AnkaufsKurs = v; }
bool TBetragEingabeComp::Ankaufskurs() const { return fForm && fForm->AnkaufsKurs; }
void TBetragEingabeComp::SetKursDatum(TDateTime d) { betragEingabeForm()->KursDatum = d; }
TDateTime TBetragEingabeComp::KursDatum() const { return fForm ? fForm->KursDatum : TDateTime(); }
void TBetragEingabeComp::SetKursFuerFW(double k) { betragEingabeForm()->KursFuerFW = k; }
double TBetragEingabeComp::KursFuerFW() const { return fForm ? fForm->KursFuerFW : 0; }
double TBetragEingabeComp::Kurs() const { return fForm ? fForm->edKurs->GetAsDouble() : 0; }

void TBetragEingabeComp::SetkursEdit(QWidget* e)
{
    // A widget set here hides the built-in rate field; its content is neither read nor written
    // here.
    fKursEdit = e;
    sichtbarkeit();
}

void TBetragEingabeComp::SetAlwaysWEH(bool v)
{
    fAlwaysWEH = v;
    sichtbarkeit();
}

void TBetragEingabeComp::SetDontHideWEHLable(bool v)
{
    fDontHideWEHLable = v;
    sichtbarkeit();
}

void TBetragEingabeComp::SetpopupMenu(QMenu* m) { fPopup = m; }

void TBetragEingabeComp::SetTabOrder(int line, int order)
{
    // Lines count from 1: first amount, second amount, rate, currency. Other numbers are ignored.
    if (line >= 1 && line <= 4)
        fTabOrder[line - 1] = order;
    anwenden();
}

void TBetragEingabeComp::SetTabStop(int line, bool stop)
{
    if (line >= 1 && line <= 4)
        fTabStop[line - 1] = stop;
    anwenden();
}

void TBetragEingabeComp::SetTextColor(int line, const QColor& c)
{
    if (line >= 1 && line <= 4)
        fColor[line - 1] = c;
    anwenden();
}
