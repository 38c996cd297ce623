// The account panels of the booking dialog (balance, currency, information line and budget of
// each side) and the cost-fixing panel, whose cost centre, cost object, profit centre and two
// additional fields stand for every line until they are changed, and reach the cost-accounting
// entry of each stored general-ledger movement with cost accounting.

#include "app/booking/dialog/FBuchenD.h"
#include "app/booking/dialog/FBuchenDJournal.h"

#include "base/forms/Application.h"
#include "base/forms/GekuerzterText.h"
#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccPB.h"
#include "base/values/SysFormat.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/posting/SyncKontoBew.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/services/VeltaraUtilsBank.h"
#include "datamodel/records/LiesID.h"

#include <QtGui/QAction>
#include <QtGui/QActionGroup>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

QString buchenDKAWaehrungNameLesen(int32_t id)
{
    TWaehrung w;
    w.GetPB()->SetStatusFilter({4, 9});
    w.SetKeyID(id);
    w.GetPB()->Curr();
    // Id 0 or an unreadable currency gives an empty name, which leaves the label blank.
    return id != 0 && w.GetPB()->status() == 0 ? w.LBezeichnung().trimmed() : QString();
}

// Currency names and the texts of the account kinds do not change while the dialog is open.
QString buchenDKAWaehrungName(int32_t id)
{
    static QHash<int32_t, QString> namen;
    const auto it = namen.constFind(id);
    if (it != namen.constEnd())
        return *it;
    const QString name = buchenDKAWaehrungNameLesen(id);
    // Only names that were found are remembered, so a failed read is tried again the next time.
    if (!name.isEmpty())
        namen.insert(id, name);
    return name;
}

QString buchenDKAText(Currency c)
{
    return BuchenDBetragText(c);
}

// The code a cost-fixing field names, looked up in its table; empty when none has it.
template <class R>
QString buchenDKACode(const QString& text)
{
    // Returns the code as the record spells it, not as it was typed. Example: for "ab1" the lookup
    // tries "ab1", then "AB1"; if the second is found, "AB1" comes back.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QString();
    // Codes are kept in upper case; what was typed in lower case names the same record.
    for (const QString& versuch : {t, t.toUpper()}) {
        R r;
        r.GetPB()->SetStatusFilter({4, 9});
        r.SetKeyCode(versuch);
        r.GetPB()->Curr();
        // The code read is compared with the typed one, so a record of another code is never
        // accepted.
        if (r.GetPB()->status() == 0 && r.LCode().trimmed().compare(t, Qt::CaseInsensitive) == 0)
            return r.LCode().trimmed();
    }
    return QString();
}

// The general-ledger account of an account number that takes part in cost accounting.
std::unique_ptr<TBaseSachkonto> buchenDKAKoreSachkonto(const QString& ktonr)
{
    // Null covers an empty or unknown number, a personal account and a general-ledger account
    // without cost accounting. Callers can thus use the pointer itself as the test for cost
    // accounting.
    if (ktonr.trimmed().isEmpty())
        return nullptr;
    TBaseKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKtonr(ktonr.trimmed());
    k.GetPB()->Curr();
    // The number is compared again after the read, so only an exact match counts.
    if (k.GetPB()->status() != 0 || k.LKtonr().trimmed() != ktonr.trimmed() || k.LKontoart_Nr() != kaSachkonto)
        return nullptr;
    auto sk = std::make_unique<TBaseSachkonto>();
    sk->GetPB()->SetStatusFilter({4, 9});
    sk->SetKeyID(k.fSachkonto_ID);
    sk->GetPB()->Curr();
    if (sk->GetPB()->status() != 0 || sk->LKostenrechnung_Nr() == kkOhne)
        return nullptr;
    return sk;
}

} // namespace

// Builds the account panels, the budget menu, the cost-fixing panel and its options. The two group
// boxes with their short-text labels and pmOptions must exist beforehand.
void TfmBuchenD::KontoAnzeigeEinrichten()
{
    // Per side beneath the short text: balance with currency, information line, budget line.
    auto seite = [this](QGroupBox* gb, const char* s, QLineEdit*& saldo, QLabel*& waehrung, QLabel*& info, QLabel*& budget) {
        // The cast is unchecked: each group box must already have a QVBoxLayout.
        auto* l = static_cast<QVBoxLayout*>(gb->layout());
        auto* zeile = new QHBoxLayout;
        saldo = new QLineEdit(gb);
        saldo->setObjectName(QStringLiteral("ed%1Saldo").arg(QLatin1String(s)));
        saldo->setReadOnly(true);
        // The balance is for display only, so neither Tab nor a click puts the focus on it.
        saldo->setFocusPolicy(Qt::NoFocus);
        saldo->setAlignment(Qt::AlignRight);
        // What an account shows here changes no width: the side's fields stay where they are.
        auto* w = new TGekuerzterText(4, gb);
        w->BreiteFesthalten();
        waehrung = w;
        waehrung->setObjectName(QStringLiteral("lb%1Waehrung").arg(QLatin1String(s)));
        zeile->addWidget(saldo, 1);
        zeile->addWidget(waehrung);
        info = new QLabel(gb);
        info->setObjectName(QStringLiteral("lb%1Info").arg(QLatin1String(s)));
        UmbrechenOhneBreitenbedarf(info);
        budget = new TGekuerzterText(18, gb);
        budget->setObjectName(QStringLiteral("lb%1Budget").arg(QLatin1String(s)));
        // The lines go directly beneath the short text. Example: with the label at index 2, nach
        // is 3, and balance, information and budget line land at 3, 4 and 5.
        const int nach = l->indexOf(gb == gbSoll ? static_cast<QWidget*>(lbKurzSoll) : lbKurzHaben) + 1;
        l->insertLayout(nach, zeile);
        l->insertWidget(nach + 1, info);
        l->insertWidget(nach + 2, budget);
    };
    seite(gbSoll, "S", edSSaldo, lbSWaehrung, lbSInfo, lbSBudget);
    seite(gbHaben, "H", edHSaldo, lbHWaehrung, lbHInfo, lbHBudget);

    // The budget display: one of five, kept with the options.
    pmOptions->addSeparator();
    auto* budgetGruppe = new QActionGroup(this);
    // The table holds the addresses of the members, because the actions are only created in the
    // loop.
    const struct {
        QAction** item;
        const char* name;
        const char* text;
    } budgets[] = {{&miKeinBudget, "miKeinBudget", "Kein Budget anzeigen"},
                   {&miAktuellesBudget, "miAktuellesBudget", "Aktuelles Budget anzeigen"},
                   {&miJahresBudget, "miJahresBudget", "Jahresbudget anzeigen"},
                   {&miRestBudget, "miRestBudget", "Rest-Budget anzeigen"},
                   {&miRestJahresBudget, "miRestJahresBudget", "Rest-Jahresbudget anzeigen"}};
    for (const auto& b : budgets) {
        *b.item = pmOptions->addAction(QString::fromUtf8(b.text));
        (*b.item)->setObjectName(QString::fromLatin1(b.name));
        (*b.item)->setCheckable(true);
        // The group is exclusive, so ticking one item clears the others; BudgetAnzeige relies on
        // finding a single tick.
        budgetGruppe->addAction(*b.item);
        ConnectGuarded(*b.item, &QAction::triggered, [this] { KontoAnzeigenAktualisieren(); });
    }
    // setChecked doesn't emit triggered, so this default starts no refresh while the dialog is
    // still being built.
    miKeinBudget->setChecked(true);

    // The cost-fixing panel below the account groups, hidden until fixing is switched on.
    pnKoreFix = new QWidget(this);
    pnKoreFix->setObjectName(QStringLiteral("pnKoreFix"));
    auto* reihe = new QHBoxLayout(pnKoreFix);
    reihe->setContentsMargins(0, 0, 0, 0);
    const struct {
        QLineEdit** feld;
        QLabel** label;
        const char* name;
        const char* text;
    } felder[] = {{&edKstXChg, &lbKstXChg, "edKstXChg", "&Kst:"},
                  {&edKtrXChg, &lbKtrXChg, "edKtrXChg", "&Ktr:"},
                  {&edProfitXChg, &lbProfitXChg, "edProfitXChg", "&Prf:"},
                  {&edZusatzfeld1, &lbZusatzfeld1, "edZusatzfeld1", "Z&1:"},
                  {&edZusatzfeld2, &lbZusatzfeld2, "edZusatzfeld2", "Z&2:"}};
    for (const auto& f : felder) {
        *f.label = new QLabel(QString::fromUtf8(f.text), pnKoreFix);
        *f.feld = new QLineEdit(pnKoreFix);
        (*f.feld)->setObjectName(QString::fromLatin1(f.name));
        (*f.feld)->setMaxLength(12);
        (*f.label)->setBuddy(*f.feld);
        reihe->addWidget(*f.label);
        reihe->addWidget(*f.feld);
        (*f.feld)->installEventFilter(this);
        // textEdited fires for the user's typing but not for setText, so codes the program
        // proposes don't mark the booking as changed.
        connect(*f.feld, &QLineEdit::textEdited, this, [this] { SetChangeLevel(clChanged); });
    }
    reihe->addStretch();
    pnKoreFix->setVisible(false);
    if (auto* haupt = qobject_cast<QBoxLayout*>(layout())) {
        // Below the row of the voucher, account and amount groups.
        for (int i = 0; i < haupt->count(); ++i)
            if (auto* z = qobject_cast<QBoxLayout*>(haupt->itemAt(i)->layout()); z && z->indexOf(gbSoll) >= 0) {
                // The loop has to end after the insertion: the panel has one place, and the rows
                // behind it have moved by one.
                haupt->insertWidget(i + 1, pnKoreFix);
                break;
            }
    }
    pmOptions->addSeparator();
    miKstKtrFixieren = pmOptions->addAction(QStringLiteral("Kst. / Ktr. / ... &fixieren"));
    miKstKtrFixieren->setObjectName(QStringLiteral("miKstKtrFixieren"));
    miKstKtrFixieren->setCheckable(true);
    ConnectGuarded(miKstKtrFixieren, &QAction::triggered, [this] { miKstKtrFixierenClick(); });
    mifixierteKstKtrZuruecksetzen = pmOptions->addAction(QStringLiteral("fixierte Kst. / Ktr. / ... nach Buchung zurücksetzen"));
    mifixierteKstKtrZuruecksetzen->setObjectName(QStringLiteral("mifixierteKstKtrZuruecksetzen"));
    mifixierteKstKtrZuruecksetzen->setCheckable(true);
    mifixierteKstKtrAnspringen = pmOptions->addAction(QStringLiteral("fixierte Kst. / Ktr. / ... anspringen"));
    mifixierteKstKtrAnspringen->setObjectName(QStringLiteral("mifixierteKstKtrAnspringen"));
    mifixierteKstKtrAnspringen->setCheckable(true);
    miKoreImmerAnzeigen = pmOptions->addAction(QStringLiteral("Kore-Buchungsfenster immer anzeigen"));
    miKoreImmerAnzeigen->setObjectName(QStringLiteral("miKoreImmerAnzeigen"));
    miKoreImmerAnzeigen->setCheckable(true);
    miOeNBImmerAnzeigen = pmOptions->addAction(QStringLiteral("OeNB Dienstleistungsarten immer anzeigen"));
    miOeNBImmerAnzeigen->setObjectName(QStringLiteral("miOeNBImmerAnzeigen"));
    miOeNBImmerAnzeigen->setCheckable(true);
    miBilanzierungsoptionenausBelegartverwenden = pmOptions->addAction(QStringLiteral("Bilanzierungsoptionen aus Belegart verwenden"));
    miBilanzierungsoptionenausBelegartverwenden->setObjectName(QStringLiteral("miBilanzierungsoptionenausBelegartverwenden"));
    miBilanzierungsoptionenausBelegartverwenden->setCheckable(true);
    // The dependent items follow the fixing and its reset.
    connect(pmOptions, &QMenu::aboutToShow, this, [this] { pmOptionsPopup(); });
}

// Names the cost-fixing field the focus should stop at, or null when no stop is needed. The caller
// only learns the target; the focus isn't moved here.
QWidget* TfmBuchenD::KoreFixSprungziel() const
{
    // All three options have to be ticked, and a correction never stops here.
    if (!miKstKtrFixieren->isChecked() || !mifixierteKstKtrZuruecksetzen->isChecked()
        || !mifixierteKstKtrAnspringen->isChecked() || IstKorrektur())
        return nullptr;
    // One side with cost accounting is enough for a stop.
    if (!buchenDKAKoreSachkonto(edSoll->text()) && !buchenDKAKoreSachkonto(edHaben->text()))
        return nullptr;
    // Codes already standing (fixed or proposed by the account) need no stop.
    for (const QLineEdit* e : {edKstXChg, edKtrXChg, edProfitXChg, edZusatzfeld1, edZusatzfeld2})
        if (!e->text().trimmed().isEmpty())
            return nullptr;
    // isVisibleTo asks whether the field itself was hidden within the panel, regardless of whether
    // the panel is showing. The profit centre comes first; without it the cost centre is the
    // target.
    QLineEdit* ziel = edProfitXChg->isVisibleTo(pnKoreFix) ? edProfitXChg : edKstXChg;
    // isVisible also takes the panel and the window into account, so a field the user can't see is
    // never named.
    return ziel->isVisible() && ziel->isEnabled() ? ziel : nullptr;
}

void TfmBuchenD::pmOptionsPopup()
{
    mifixierteKstKtrZuruecksetzen->setEnabled(miKstKtrFixieren->isChecked());
    // This follows the tick of the reset item, not its enabled state, so it can be enabled while
    // fixing is off. KoreFixSprungziel therefore tests all three ticks itself.
    mifixierteKstKtrAnspringen->setEnabled(mifixierteKstKtrZuruecksetzen->isChecked());
}

// Turns the ticked menu item into the number BudgetText expects, from 0 for no budget to 4 for the
// remaining annual budget. The order of this array is that numbering and can't be changed on its
// own.
int TfmBuchenD::BudgetAnzeige() const
{
    const QAction* items[] = {miKeinBudget, miAktuellesBudget, miJahresBudget, miRestBudget, miRestJahresBudget};
    for (int i = 0; i < 5; ++i)
        if (items[i] && items[i]->isChecked())
            return i;
    return 0;
}

// Builds the budget line of an account up to a key date. Kinds 2 and 4 reckon to the end of the
// fiscal year, 1 and 3 to the end of the voucher's month. A kind outside 1 to 4 or a missing
// fiscal year gives an empty text.
QString TfmBuchenD::BudgetText(TKonto& k, int anzeige, TDateTime belegdatum)
{
    if (anzeige <= 0 || anzeige > 4 || !AktBuchungsJahr)
        return QString();
    const bool jahr = anzeige == 2 || anzeige == 4;
    TDateTime stichtag = AktBuchungsJahr->LBis_Datum();
    if (!jahr) {
        // The last day of the document date's month.
        const QDate d = belegdatum.ToDate().isValid() ? belegdatum.ToDate() : QDate::currentDate();
        // daysInMonth knows leap years: a voucher from the middle of February gets the 28th or the
        // 29th.
        stichtag = TDateTime::FromDate(QDate(d.year(), d.month(), d.daysInMonth()));
    }
    // The account may have no currency of its own; Saldo_Am then gets a null pointer instead of
    // the empty data.
    TWaehrung* w = k.LWaehrung();
    const TWaehrungDaten daten = w ? w->Daten() : TWaehrungDaten();
    TbetragRec eb, soll, haben, budget, budgetJahr;
    k.Saldo_Am(stichtag, 0, w ? &daten : nullptr, eb, soll, haben, budget, budgetJahr, true, false);
    Currency wert = budget.LBetragPrimaer();
    // Kinds 3 and 4 show what is left. Example: budget 1000, opening balance 0, debit 700 and
    // credit 100 give 1000 - 0 - 700 + 100 = 400. A negative result means the budget is exceeded.
    if (anzeige >= 3)
        wert = wert - eb.LBetragPrimaer() - soll.LBetragPrimaer() + haben.LBetragPrimaer();
    // The amounts above are the primary ones, so the line names the client's home currency and not
    // that of the account. Without a client or currency the name stays empty.
    const QString name = mandantInland && mandantInland->Waehrung_Inland() ? mandantInland->Waehrung_Inland()->Bezeichnung.trimmed()
                                                                          : QString();
    return QStringLiteral("Bud.:") + buchenDKAText(wert) + QStringLiteral(" ") + name;
}

// Fills the panel of one side from the account in its movement. Without a movement, an account or
// a readable account row, all four displays are emptied, so nothing of the former account stays.
void TfmBuchenD::dsKontoBewAfterRefresh(bool soll)
{
    QLineEdit* saldo = soll ? edSSaldo : edHSaldo;
    QLabel* waehrung = soll ? lbSWaehrung : lbHWaehrung;
    QLabel* info = soll ? lbSInfo : lbHInfo;
    QLabel* budget = soll ? lbSBudget : lbHBudget;
    TBaseKontoBewegung* kb = soll ? fSoll.get() : fHaben.get();
    TColor farbe = 0;
    QString infoText, budgetText;
    TKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKonto_ID(kb ? int32_t(kb->fKonto_ID) : 0);
    if (kb && kb->fKonto_ID != 0)
        k.GetPB()->Curr();
    if (kb && kb->fKonto_ID != 0 && k.GetPB()->status() == 0) {
        saldo->setText(buchenDKAText(k.LSaldo()));
        waehrung->setText(buchenDKAWaehrungName(k.LWaehrungID()));
        const int anzeige = BudgetAnzeige();
        // Personal accounts have no budget line here.
        if (k.LKontoart_Nr() == kaSachkonto && anzeige != 0)
            budgetText = BudgetText(k, anzeige, TDateTime::FromDate(BelegDatum()));
        // An account without a budget text shows the name of its kind in that place, read once per
        // kind.
        if (budgetText.isEmpty()) {
            static QHash<int, QString> arten;
            const int kontoart = int(k.LKontoart_Nr());
            if (!arten.contains(kontoart)) {
                TDDEnum* art = k.LKontoart();
                arten.insert(kontoart, art ? art->GetText().trimmed() : QString());
            }
            budgetText = arten.value(kontoart);
        }
        // The side's information: tax data, terms and bank of the account as the posting helper
        // tells them; a personal side with the payment terms of its master data.
        // The same account against the same counter account on the same document type tells the
        // same until an account field is left again (master data may have changed then).
        const QString schluessel = QStringLiteral("%1/%2/%3/%4/%5")
                                       .arg(soll)
                                       .arg(int32_t(kb->fKonto_ID))
                                       .arg(int32_t((soll ? fHaben : fSoll)->fKonto_ID))
                                       .arg(fHeader ? int32_t(fHeader->fBelegart_ID) : 0)
                                       .arg(int32_t(kb->fMwst_Art_ID));
        const auto gemerkt = fKontoInfoCache.constFind(schluessel);
        if (gemerkt != fKontoInfoCache.constEnd()) {
            // The colour is remembered along with the text, so a text shown in red stays red when
            // it comes from the cache.
            infoText = gemerkt->first;
            farbe = gemerkt->second;
        } else if (auto* m = dynamic_cast<TKontoBewegung*>(kb)) {
            TBuchenHlp hlp(QStringLiteral("BUCHEN"));
            hlp.SetKontoBewegung(m);
            hlp.SetJournalHeader(fHeader.get());
            hlp.SetGegenKontoBewegung(dynamic_cast<TKontoBewegung*>(soll ? fHaben.get() : fSoll.get()));
            // A temporary open-item header, made only for personal accounts, carries the payment
            // terms of the master data to the helper. It is declared outside the block so that it
            // still exists when Info runs; for a general-ledger account Info gets null.
            std::unique_ptr<TOPHeader> zb;
            if (k.LKontoart_Nr() != kaSachkonto) {
                zb = std::make_unique<TOPHeader>();
                zb->Init();
                zb->fKonto_ID = k.fID;
                zb->InitFromStammdaten(false);
            }
            // Info returns the text and sets farbe through its second argument, so the colour is
            // valid only after this call.
            infoText = hlp.Info(zb.get(), farbe).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).trimmed();
            fKontoInfoCache.insert(schluessel, {infoText, farbe});
        }
    } else {
        saldo->clear();
        waehrung->clear();
    }
    info->setText(infoText);
    budget->setText(budgetText);
    QPalette p = info->palette();
    // The colour is set on each refresh, black included, or the red of the former account would
    // stay.
    p.setColor(QPalette::WindowText, farbe == 255 ? QColor(Qt::red) : QColor(Qt::black));
    info->setPalette(p);
    info->setToolTip(info->text());
    // This comes last, when the labels already hold their new texts.
    SimpleAnzeigeAbgleichen();
}

// Refreshes both sides, because the information of one also depends on the account of the other.
// While refreshes are deferred, any number of calls is reduced to a single mark for a later one.
void TfmBuchenD::KontoAnzeigenAktualisieren()
{
    if (fAnzeigenAufschieben) {
        fKontoAnzeigenNachholen = true;
        return;
    }
    dsKontoBewAfterRefresh(true);
    dsKontoBewAfterRefresh(false);
}

// ---------------------------------------------------------------- cost fixing

void TfmBuchenD::miKstKtrFixierenClick()
{
    // The action has toggled its check mark before this runs.
    const bool an = miKstKtrFixieren->isChecked();
    pnKoreFix->setVisible(an);
    // The fields are emptied as well as hidden, because KoreErfassen reads their texts without
    // asking whether fixing is on. Codes left behind would go on reaching new bookings.
    if (!an)
        for (QLineEdit* e : {edKstXChg, edKtrXChg, edProfitXChg, edZusatzfeld1, edZusatzfeld2})
            e->clear();
}

// Checks the code when a cost-fixing field is left and replaces it with the spelling of its
// record. An unknown code for which nothing valid is chosen leaves the field empty.
void TfmBuchenD::edKoreXChgExit(QLineEdit* feld)
{
    const QString text = feld->text().trimmed();
    // Each field has its own table; the last return serves the second additional field.
    auto nachschlagen = [&](const QString& t) {
        if (feld == edKstXChg)
            return buchenDKACode<TBaseKostenstelle>(t);
        if (feld == edKtrXChg)
            return buchenDKACode<TBaseKostentraeger>(t);
        if (feld == edProfitXChg)
            return buchenDKACode<TBaseProfitcenter>(t);
        if (feld == edZusatzfeld1)
            return buchenDKACode<TBaseKoreZusatzfeld1>(t);
        return buchenDKACode<TBaseKoreZusatzfeld2>(t);
    };
    QString code = nachschlagen(text);
    // The selection opens only for text that names no record, not for an empty field. Its answer
    // goes through the same lookup, so a cancelled selection with an empty answer gives an empty
    // code.
    if (code.isEmpty() && !text.isEmpty() && BuchenDDialoge().KoreAuswaehlen)
        code = nachschlagen(BuchenDDialoge().KoreAuswaehlen(feld, text));
    feld->setText(code);
    // Without cost objects their field is hidden: a cost centre stands for both.
    if (feld == edKstXChg && !edKtrXChg->isVisibleTo(pnKoreFix))
        edKtrXChg->setText(code);
    else if (feld == edKtrXChg && !edKstXChg->isVisibleTo(pnKoreFix))
        edKstXChg->setText(code);
}

// Proposes cost centre and cost object from the allocation of the two accounts. It works only
// while both fixing and its reset after booking are ticked.
void TfmBuchenD::FixierteKoreVorschlagen()
{
    if (!miKstKtrFixieren->isChecked() || !mifixierteKstKtrZuruecksetzen->isChecked())
        return;
    struct Seite {
        bool zaehlt = false;
        QString kst, ktr;
    };
    auto seite = [](const QString& ktonr) {
        // zaehlt tells an account without cost accounting from one that has it but names no single
        // code; both have empty codes.
        Seite s;
        auto sk = buchenDKAKoreSachkonto(ktonr);
        if (!sk)
            return s;
        s.zaehlt = true;
        // Only a single allocation line of 100 % names the account's cost centre and object.
        TBaseSachkontoKst a;
        a.GetPB()->SetStatusFilter({4, 9});
        a.SetKeyRSachkonto(sk->fID);
        int zeilen = 0;
        TBaseSachkontoKst erste;
        // The loop ends at the first line of another account. The first line is copied because
        // Next overwrites the record, and the count decides whether that copy may be used.
        for (a.GetPB()->Get(9); a.GetPB()->status() == 0 && a.fSachkonto_ID == sk->fID; a.GetPB()->Next())
            if (++zeilen == 1)
                a.AssignTo(&erste);
        // Example: a single line of 100 % names its codes, while two lines of 50 % or a single
        // line of 60 % name none.
        if (zeilen == 1 && erste.LAufteilungsart_Nr() == atProzent && Currency(erste.fWert) == Currency(100)) {
            s.kst = CodeZuID<TBaseKostenstelle>(erste.fKostenstelle_ID);
            s.ktr = CodeZuID<TBaseKostentraeger>(erste.fKostentraeger_ID);
        }
        return s;
    };
    Seite soll = seite(edSoll->text());
    Seite haben = seite(edHaben->text());
    // A side without cost accounting takes the codes of the other, so it can't block the proposal.
    // With only the debit side counting, both hold its codes and the comparisons below succeed.
    if (!haben.zaehlt)
        haben = soll;
    if (!soll.zaehlt)
        soll = haben;
    // Different codes leave the field as it is: with "100" in debit and "200" in credit there is
    // no clear proposal. Equal empty codes empty the field.
    if (edKstXChg->isVisibleTo(pnKoreFix) && soll.kst == haben.kst)
        edKstXChg->setText(soll.kst);
    if (edKtrXChg->isVisibleTo(pnKoreFix) && soll.ktr == haben.ktr)
        edKtrXChg->setText(soll.ktr);
}

// Collects the defaults for the cost entry of one movement and hands them to the installed hook.
// Without a hook, or for an account without cost accounting, nothing is entered.
void TfmBuchenD::KoreErfassen(TBaseKontoBewegung& kb, TBaseKontoBewegung* gegen)
{
    const auto& erfassen = BuchenDDialoge().KoreErfassen;
    if (!erfassen)
        return;
    // The account in fVormerk_Konto_ID goes before the one in fKonto_ID whenever it is set.
    const int32_t konto = kb.fVormerk_Konto_ID != 0 ? int32_t(kb.fVormerk_Konto_ID) : int32_t(kb.fKonto_ID);
    // When the counter movement is on the same account, no cost entry is made.
    if (gegen && gegen->fKonto_ID == konto)
        return;
    auto sk = buchenDKAKoreSachkonto(BuchenDKtonr(konto));
    if (!sk)
        return;
    const TKoreKonto art = sk->LKostenrechnung_Nr();
    const bool korr = IstKorrektur();
    // The document type's options count only when the menu item is ticked and a document type is
    // loaded, so fBelegart may be used wherever bil holds.
    const bool bil = miBilanzierungsoptionenausBelegartverwenden->isChecked() && fBelegart;
    TBuchenDKoreVorgabe v;
    // These three conditions ask for the entry window: a correction, the menu option, or
    // drotzdemKore.
    v.Oeffnen = korr || miKoreImmerAnzeigen->isChecked() || drotzdemKore;
    // A code standing in the panel goes before that of the document type. In a correction the
    // panel is ignored, as its codes are meant for new bookings. The cost centre is passed only to
    // accounts whose kind takes one.
    if (!korr && (art == kkKostenstellen || art == kkKstUndKtr) && !edKstXChg->text().trimmed().isEmpty())
        v.Kostenstelle = edKstXChg->text().trimmed();
    else if (bil && (art == kkKostenstellen || art == kkKstUndKtr))
        v.Kostenstelle = CodeZuID<TBaseKostenstelle>(fBelegart->fBIL_Kostenstelle_ID);
    // The profit centre follows the same precedence but doesn't depend on the account's
    // cost-accounting kind.
    if (!korr && !edProfitXChg->text().trimmed().isEmpty())
        v.Profitcenter = edProfitXChg->text().trimmed();
    else if (bil)
        v.Profitcenter = CodeZuID<TBaseProfitcenter>(fBelegart->fBIL_Profitcenter_ID);
    if (!korr && !edKtrXChg->text().trimmed().isEmpty())
        v.Kostentraeger = edKtrXChg->text().trimmed();
    else if (bil && (art == kkKostentraeger || art == kkKstUndKtr))
        v.Kostentraeger = CodeZuID<TBaseKostentraeger>(fBelegart->fBIL_Kostentraeger_ID);
    // The panel has no field for the cost type, so only the document type can give one, and only
    // for a new booking.
    if (!korr && bil)
        v.Kostenart = CodeZuID<TBaseKostenart>(fBelegart->fBIL_Kostenart_ID);
    if (!korr) {
        v.Zusatzfeld1 = edZusatzfeld1->text().trimmed();
        v.Zusatzfeld2 = edZusatzfeld2->text().trimmed();
    }
    // The workflow document being booked brings the cost lines of its current line (its first
    // before any).
    if (FVorlage && currJSONWorkFlowMode == jwfForBooking) {
        v.ZFlowZeile = FVorlage->AktuelleZeile() ? FVorlage->AktuelleZeile() : FVorlage->Zeile(0);
        v.KoartAusSachkontoErlaubt = FVorlage->KoartAusSachkontoErlaubt();
    }
    // A corrected line's gemerkt split of this side is the template, moved to the voucher's date.
    TBuchenHlpKoreBewList* gemerkt = kb.fSollbuchung ? koreSafe.Soll() : koreSafe.Haben();
    // An empty list is not passed on, so KorrListe is set only when there are remembered lines.
    // The date comes from fHeader, which must exist in that case.
    if (gemerkt->Count() > 0) {
        gemerkt->UpdateDatum(fHeader->LBelegdatum());
        v.KorrListe = gemerkt;
    }
    // A refused or cancelled entry becomes an exception, so the caller can't carry on storing the
    // movement without its cost lines by overlooking a return value.
    if (!erfassen(kb, v))
        throw Exception(QStringLiteral("Abbruch durch Kore-Buchung!"));
}
