/*
 * Splits a cost movement over months by replacing it with one copy per month that has an amount.
 * Laden must run first, because it fetches the movement and the total the dialog works against.
 * Percentages and amounts are held as text in the edit fields: gleichVerteilen fills the
 * percentages from the ticked rows, betraegeAusProzent derives amounts from them, and
 * prozentAusBetraegen goes the other way after an amount is typed. Row 1 stands for the start date
 * and row 0 for the month before it. Ausfuehren reads the amounts back and writes the copies in a
 * transaction; the percentages play no part there.
 */
#include "app/kore/FKoreZeileAufteilen.h"

#include "app/kore/KoreBuchung.h"

#include "datamodel/posting/StKumuliert.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/records/SSMkAccEngine.h"
#include "base/values/SysFormat.h"

#include <QtCore/QDate>
#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <cmath>
#include <vector>

namespace {

// QString::number writes a point whatever the locale, so it is exchanged for the configured
// separator. Prozent and Betrag parse this same text again later, so what is lost in rounding here
// is lost for the calculation too.
QString zahlText(Currency c, int stellen)
{
    QString t = QString::number(c.ToDouble(), 'f', stellen);
    return t.replace(u'.', FormatSettings().DecimalSeparator);
}

// Half away from zero to the given decimals (of a value kept in long double).
long double runden(long double x, int stellen)
{
    // The sign is taken off before floor and put back afterwards, so negative amounts mirror
    // positive ones: 0.125 gives 0.13 and -0.125 gives -0.13 at two decimals.
    const long double f = std::pow(10.0L, stellen);
    return (x < 0 ? -std::floor(-x * f + 0.5L) : std::floor(x * f + 0.5L)) / f;
}

// Rounds to the nearest raw unit instead of truncating, so a binary value just below 33.3334 still
// becomes exactly 33.3334. The exact comparisons with 100 and with the total depend on this.
Currency alsCurrency(long double x) { return Currency::FromRaw(int64_t(std::llround(x * Currency::Scale))); }

// part × zaehler / nenner, half away from zero to cents.
Currency anteil(Currency teil, Currency zaehler, Currency nenner)
{
    // The product of two raw 64-bit amounts can exceed 64 bits, hence the 128-bit arithmetic. The
    // extra factor 100 in the divisor turns raw units into cents, and the result is scaled back at
    // the end: 100.00 × 1 / 3 gives 3333 cents, that is 33.33. The denominator must not be zero.
    const __int128 n = __int128(teil.Raw()) * zaehler.Raw();
    const __int128 d = __int128(nenner.Raw()) * 100;
    const bool neg = (n < 0) != (d < 0);
    const __int128 an = n < 0 ? -n : n, ad = d < 0 ? -d : d;
    const __int128 cent = (an + ad / 2) / ad;
    return Currency::FromRaw(int64_t((neg ? -cent : cent) * 100));
}

// addMonths falls back to the last day of a shorter month. Callers count from the start date, not
// from the previous row, so a start on 31.01. gives the end of February and then 31.03. again.
TDateTime monatePlus(TDateTime d, int monate) { return TDateTime::FromDate(d.ToDate().addMonths(monate)); }

} // namespace

TfmKoreZeileAufteilen::TfmKoreZeileAufteilen(QWidget* owner) : TFormBase(owner)
{
    // Object names carry the row index so that a single field can be found by name.
    setObjectName(QStringLiteral("fmKoreZeileAufteilen"));
    SetCaption(QStringLiteral("Kore - Automatische Aufteilung"));
    auto* layout = new QVBoxLayout(this);
    auto* kopf = new QHBoxLayout;
    auto* lbStart = new QLabel(QStringLiteral("Anfangs&datum:"), this);
    edStartDatum = new QLineEdit(this);
    edStartDatum->setObjectName(QStringLiteral("edStartDatum"));
    lbStart->setBuddy(edStartDatum);
    kopf->addWidget(lbStart);
    kopf->addWidget(edStartDatum);
    cbAlleZeilen = new QCheckBox(QStringLiteral("Alle &Korezeile aufteilen"), this);
    cbAlleZeilen->setObjectName(QStringLiteral("cbAlleZeilen"));
    kopf->addWidget(cbAlleZeilen);
    layout->addLayout(kopf);
    auto* raster = new QGridLayout;
    for (int i = 0; i < Zeilen; ++i) {
        lbDatum[size_t(i)] = new QLabel(this);
        edProzent[size_t(i)] = new QLineEdit(this);
        edProzent[size_t(i)]->setObjectName(QStringLiteral("edProzent%1").arg(i));
        edBetrag[size_t(i)] = new QLineEdit(this);
        edBetrag[size_t(i)]->setObjectName(QStringLiteral("edBetrag%1").arg(i));
        cbBetrag[size_t(i)] = new QCheckBox(this);
        cbBetrag[size_t(i)]->setObjectName(QStringLiteral("cbBetrag%1").arg(i));
        // Only the month before and the first month can be greyed by a click.
        cbBetrag[size_t(i)]->setTristate(i <= 1);
        raster->addWidget(lbDatum[size_t(i)], i, 0);
        raster->addWidget(edProzent[size_t(i)], i, 1);
        raster->addWidget(edBetrag[size_t(i)], i, 2);
        raster->addWidget(cbBetrag[size_t(i)], i, 3);
        // A typed percentage recalculates the amounts of all rows but leaves the other percentages
        // alone, so the total may miss 100 until the user evens it out; the rest fields show the
        // gap. antirekurs keeps the handlers from setting each other off while fields are being
        // rewritten.
        ConnectGuarded(edProzent[size_t(i)], &QLineEdit::editingFinished, [this, i] {
            if (antirekurs)
                return;
            antirekurs = true;
            cbBetrag[size_t(i)]->setCheckState(Prozent(i) != Currency() ? Qt::PartiallyChecked : Qt::Unchecked);
            betraegeAusProzent();
            antirekurs = false;
        });
        // The typed amounts stay as they are and only the percentages follow, the reverse
        // direction of the handler above.
        ConnectGuarded(edBetrag[size_t(i)], &QLineEdit::editingFinished, [this, i] {
            if (antirekurs)
                return;
            antirekurs = true;
            cbBetrag[size_t(i)]->setCheckState(Qt::PartiallyChecked);
            prozentAusBetraegen();
            antirekurs = false;
        });
        // A click shares 100% out again among all rows not unticked, which discards percentages
        // and amounts typed before.
        ConnectGuarded(cbBetrag[size_t(i)], &QCheckBox::clicked, [this] {
            if (!antirekurs)
                gleichVerteilen();
        });
    }
    auto* lbRest = new QLabel(QStringLiteral("Rest"), this);
    edProzentRest = new QLineEdit(this);
    edProzentRest->setObjectName(QStringLiteral("edProzentRest"));
    edBetragRest = new QLineEdit(this);
    edBetragRest->setObjectName(QStringLiteral("edBetragRest"));
    for (QLineEdit* e : {edProzentRest, edBetragRest}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    raster->addWidget(lbRest, Zeilen, 0);
    raster->addWidget(edProzentRest, Zeilen, 1);
    raster->addWidget(edBetragRest, Zeilen, 2);
    layout->addLayout(raster);
    auto* knoepfe = new QHBoxLayout;
    auto neu = [&](const QString& name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        // In a dialog, push buttons are auto-default, and Enter in an edit field could then
        // trigger one of them instead of just finishing the input.
        b->setAutoDefault(false);
        knoepfe->addWidget(b);
        return b;
    };
    nbJahr = neu(QStringLiteral("nbJahr"), QStringLiteral("&Jahr"));
    for (int q = 0; q < 4; ++q)
        nbQuartal[size_t(q)] = neu(QStringLiteral("nbQuartal%1").arg(q + 1), QStringLiteral("&%1. Quartal").arg(q + 1));
    nbHalbjahr1 = neu(QStringLiteral("nbHalbjahr1"), QStringLiteral("1. &Halbjahr"));
    nbHalbjahr2 = neu(QStringLiteral("nbHalbjahr2"), QStringLiteral("2. H&albjahr"));
    nbMonat = neu(QStringLiteral("nbMonat"), QStringLiteral("&Monat"));
    nbBuchungsjahr = neu(QStringLiteral("nbBuchungsjahr"), QStringLiteral("&Buchungsjahr"));
    nbOk = neu(QStringLiteral("nbOk"), QStringLiteral("&OK"));
    nbCancel = neu(QStringLiteral("nbCancel"), QStringLiteral("Abbrechen"));
    layout->addLayout(knoepfe);

    // Evaluated at each click, not while the form is built: the movement exists only after Laden,
    // and its date can change through the start date field.
    auto jan = [this] {
        int y = 0, m = 0, d = 0;
        fKoreBewegung->LDatum().DecodeDate(y, m, d);
        return TDateTime::EncodeDate(y, 1, 1);
    };
    ConnectGuarded(nbJahr, &QPushButton::clicked, [this, jan] { knopf(jan(), 1, 12); });
    // With January in row 1 the row index equals the month number, so the second quarter (q = 1)
    // ticks rows 4 to 6, April to June.
    for (int q = 0; q < 4; ++q)
        ConnectGuarded(nbQuartal[size_t(q)], &QPushButton::clicked, [this, jan, q] { knopf(jan(), q * 3 + 1, q * 3 + 3); });
    ConnectGuarded(nbHalbjahr1, &QPushButton::clicked, [this, jan] { knopf(jan(), 1, 6); });
    ConnectGuarded(nbHalbjahr2, &QPushButton::clicked, [this, jan] { knopf(jan(), 7, 12); });
    ConnectGuarded(nbMonat, &QPushButton::clicked, [this, jan] { knopf(jan(), 1, 1); });
    ConnectGuarded(nbBuchungsjahr, &QPushButton::clicked, [this] {
        auto bj = TBuchungsjahr::CreateByDate(fKoreBewegung->LDatum());
        if (!bj)
            return;
        fStart = bj->LVon_Datum();
        beschriften();
        antirekurs = true;
        // The bold font set by beschriften marks the rows inside the fiscal year and is read back
        // here as the selection. The labels must therefore be refreshed for the new start first. A
        // fiscal year shorter than twelve months ticks correspondingly fewer rows.
        for (int i = 1; i < Zeilen; ++i)
            cbBetrag[size_t(i)]->setCheckState(lbDatum[size_t(i)]->font().bold() ? Qt::Checked : Qt::Unchecked);
        antirekurs = false;
        gleichVerteilen();
    });
    ConnectGuarded(edStartDatum, &QLineEdit::editingFinished, [this] {
        // Text that is not a full dd.MM.yyyy date is ignored and the previous start stays in
        // force.
        const QDate d = QDate::fromString(edStartDatum->text().trimmed(), QStringLiteral("dd.MM.yyyy"));
        if (d.isValid()) {
            // The buttons' year follows the date typed here.
            fStart = TDateTime::FromDate(d);
            // Changes only the record in memory. Ausfuehren loads the lines anew by id, so this
            // date does not reach them that way. Ticks and shares keep their rows and simply move
            // to the new months.
            fKoreBewegung->SDatum(fStart);
            beschriften();
        }
    });
    auto aktion = [&](const QKeySequence& taste, auto f) {
        auto* a = new QAction(this);
        a->setShortcut(taste);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        ConnectGuarded(a, &QAction::triggered, f);
    };
    // If Ausfuehren throws, the modal result is not set, so the dialog does not close as
    // confirmed.
    auto ok = [this] {
        Ausfuehren();
        SetModalResult(mrOk);
    };
    ConnectGuarded(nbOk, &QPushButton::clicked, ok);
    aktion(QKeySequence(Qt::Key_F12), ok);
    ConnectGuarded(nbCancel, &QPushButton::clicked, [this] { SetModalResult(mrCancel); });
    aktion(QKeySequence(Qt::Key_Escape), [this] { SetModalResult(mrCancel); });
}

TfmKoreZeileAufteilen::~TfmKoreZeileAufteilen() = default;

// Expects the id of an existing movement and the sign in which its amount is displayed. The
// initial state puts 100% into the start month.
void TfmKoreZeileAufteilen::Laden(int32_t id, int vorzeichen)
{
    fKoreBewegung = std::make_unique<TKoreBewegung>();
    fKoreBewegung->SetKeyID(id);
    fKoreBewegung->GetPB()->Get(5);
    if (fKoreBewegung->GetPB()->status() != 0)
        throw Exception(QStringLiteral("Kostenrechnungsbewegung nicht gefunden."));
    fKoreVorzeichen = vorzeichen;
    // The total is kept in displayed sign: a stored -300.00 with sign -1 is split as 300.00. The
    // amount fields use the same sign.
    fGesamt = fKoreBewegung->LBetrag_Primaer() * vorzeichen;
    fStart = fKoreBewegung->LDatum();
    beschriften();
    antirekurs = true;
    for (int i = 0; i < Zeilen; ++i)
        cbBetrag[size_t(i)]->setCheckState(i == 1 ? Qt::Checked : Qt::Unchecked);
    antirekurs = false;
    gleichVerteilen();
}

void TfmKoreZeileAufteilen::beschriften()
{
    edStartDatum->setText(Kore::DatumText(fStart));
    auto bj = TBuchungsjahr::CreateByDate(fStart);
    for (int i = 0; i < Zeilen; ++i) {
        const TDateTime d = monatePlus(fStart, i - 1);
        QLabel* l = lbDatum[size_t(i)];
        l->setText(Kore::DatumText(d) + u':');
        QFont f = l->font();
        // Without a fiscal year for the start date no row is bold. Both limits belong to the year.
        f.setBold(bj && double(d) >= double(bj->LVon_Datum()) && double(d) <= double(bj->LBis_Datum()));
        l->setFont(f);
    }
}

Currency TfmKoreZeileAufteilen::Prozent(int zeile) const { return Kore::EingabeLesen(edProzent[size_t(zeile)]->text()); }
Currency TfmKoreZeileAufteilen::Betrag(int zeile) const { return Kore::EingabeLesen(edBetrag[size_t(zeile)]->text()); }
void TfmKoreZeileAufteilen::setzeProzent(int zeile, Currency p) { edProzent[size_t(zeile)]->setText(zahlText(p, 4)); }
void TfmKoreZeileAufteilen::setzeBetrag(int zeile, Currency b) { edBetrag[size_t(zeile)]->setText(zahlText(b, 2)); }

// Moves the start and ticks the rows von to bis, both included; every other row is unticked and
// ends at zero.
void TfmKoreZeileAufteilen::knopf(TDateTime start, int von, int bis)
{
    fStart = start;
    beschriften();
    antirekurs = true;
    for (int i = 0; i < Zeilen; ++i)
        cbBetrag[size_t(i)]->setCheckState(i >= von && i <= bis ? Qt::Checked : Qt::Unchecked);
    antirekurs = false;
    gleichVerteilen();
}

void TfmKoreZeileAufteilen::gleichVerteilen()
{
    antirekurs = true;
    std::vector<int> gewaehlt;
    for (int i = 0; i < Zeilen; ++i)
        if (cbBetrag[size_t(i)]->checkState() != Qt::Unchecked) {
            // A greyed row counts as chosen and becomes fully ticked, because its typed share is
            // about to be replaced by an equal one.
            cbBetrag[size_t(i)]->setCheckState(Qt::Checked);
            gewaehlt.push_back(i);
        }
    for (int i = 0; i < Zeilen; ++i)
        setzeProzent(i, Currency());
    // The carry is taken as this split always took it, so the months keep their known shares.
    long double a = 0;
    Currency gegeben;
    for (size_t k = 0; k < gewaehlt.size(); ++k) {
        // The last chosen row takes what is left of 100, so the sum is exact and
        // betraegeAusProzent can recognise the final row. With no row chosen the loop does not
        // run, nothing is divided by zero, and the whole total shows as rest.
        if (k + 1 == gewaehlt.size()) {
            setzeProzent(gewaehlt[k], Currency(100) - gegeben);
            break;
        }
        const long double x = a + 100.0L / gewaehlt.size();
        const long double p = runden(x, 4);
        // The carry is already contained in x and is added once more here. With three rows the
        // shares come out as 33.3333, 33.3334 and 33.3333.
        a = x - p + a;
        setzeProzent(gewaehlt[k], alsCurrency(p));
        gegeben += alsCurrency(p);
    }
    betraegeAusProzent();
    antirekurs = false;
}

// Rounds each amount to cents and carries the rounding difference on. For a total of 100.00 and
// the shares 33.3333, 33.3334 and 33.3333 the amounts are 33.33, 33.34 and 33.33.
void TfmKoreZeileAufteilen::betraegeAusProzent()
{
    Currency s, r = fGesamt;
    long double c = 0;
    bool fertig = false;
    for (int i = 0; i < Zeilen; ++i) {
        const Currency p = Prozent(i);
        if (fertig) {
            setzeBetrag(i, Currency());
            continue;
        }
        s += p;
        // The row that brings the sum to exactly 100 receives the remaining amount instead of a
        // rounded one, so no cent is lost. Rows after it get zero. If 100 is never met, the open
        // amount stays visible in the rest field.
        if (s == Currency(100)) {
            setzeBetrag(i, r);
            r = Currency();
            fertig = true;
            continue;
        }
        const long double x = fGesamt.ToDouble() * p.ToDouble() / 100.0L + c;
        const Currency b = alsCurrency(runden(x, 2));
        setzeBetrag(i, b);
        c = x - b.ToDouble() + c;
        r -= b;
    }
    resteZeigen();
}

void TfmKoreZeileAufteilen::prozentAusBetraegen()
{
    Currency s, r(100);
    for (int i = 0; i < Zeilen; ++i) {
        const Currency b = Betrag(i);
        s += b;
        // The row completing the total takes the remaining percentage: 100.00 three times out of
        // 300.00 gives 33.33, 33.33 and 33.34. Clearing r makes later rows without an amount fall
        // through to zero.
        if (s == fGesamt && r != Currency()) {
            setzeProzent(i, r);
            r = Currency();
        } else if (s != fGesamt) {
            // A total of zero has no proportions, so the share is set to zero instead of dividing.
            const Currency p = fGesamt == Currency() ? Currency() : alsCurrency(runden(b.ToDouble() / fGesamt.ToDouble() * 100.0L, 2));
            setzeProzent(i, p);
            r -= p;
        } else {
            setzeProzent(i, Currency());
        }
    }
    resteZeigen();
}

void TfmKoreZeileAufteilen::resteZeigen()
{
    Currency p, b;
    for (int i = 0; i < Zeilen; ++i) {
        p += Prozent(i);
        b += Betrag(i);
    }
    // Computed from the field texts, so typed values count as they stand. Over-allocation shows as
    // negative: 60% entered twice leaves -20.
    edProzentRest->setText(zahlText(Currency(100) - p, 4));
    edBetragRest->setText(zahlText(fGesamt - b, 2));
}

void TfmKoreZeileAufteilen::Ausfuehren()
{
    // The ids are collected before anything is written. The copies presumably keep the header and
    // account movement of their original, so inserting during the walk could bring new lines into
    // it.
    std::vector<int32_t> ids;
    if (cbAlleZeilen->isChecked()) {
        TBaseKoreBewegung k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyJouHeadIDKontoBewIDID(fKoreBewegung->fJouHead_ID, fKoreBewegung->fKontoBew_ID, 0);
        // The walk starts at the lowest position of this header and account movement and stops
        // when either changes. Source movements of a re-allocation (fVon_Buchung) are left whole.
        for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.fJouHead_ID == fKoreBewegung->fJouHead_ID
             && k.fKontoBew_ID == fKoreBewegung->fKontoBew_ID;
             k.GetPB()->Next())
            if (!k.fVon_Buchung)
                ids.push_back(k.fID);
    } else {
        ids.push_back(fKoreBewegung->fID);
    }
    Currency zeilenSumme;
    for (int i = 0; i < Zeilen; ++i)
        zeilenSumme += Betrag(i);
    // Remembers whether a transaction was already open, because this decides in the error path who
    // may roll back.
    const bool aussen = !TransactionActive();
    BeginTransaction();
    try {
        for (int32_t id : ids) {
            TKoreBewegung alt;
            alt.SetKeyID(id);
            alt.GetPB()->Get(5);
            // Every line is split in the proportions of the rows to the selected line's total.
            if (zeilenSumme != fGesamt)
                throw Exception(QStringLiteral("Betrag nicht zu 100% aufgeteilt!"));
            Currency laufend;
            // Each of the three amounts keeps its own rest, since they are rounded separately and
            // each must add up to the original again.
            Currency restB = alt.fBetrag, restE = alt.fBetrag_Euro, restF = alt.fBetrag_Fremd;
            for (int i = 0; i < Zeilen; ++i) {
                const Currency b = Betrag(i);
                if (b == Currency())
                    continue;
                laufend += b;
                TKoreBewegung neu;
                alt.AssignTo(&neu);
                // The copy must not carry the original's id into Insert, as the original still
                // exists at that point.
                neu.fID = 0;
                // As the rows add up to the total, the last row with an amount always arrives here
                // and takes the rests. A line of 50.00 split by 33.33, 33.34 and 33.33 of 100.00
                // becomes 16.67, 16.67 and 16.66.
                if (laufend == fGesamt) {
                    neu.fBetrag = restB;
                    neu.fBetrag_Euro = restE;
                    neu.fBetrag_Fremd = restF;
                } else {
                    // Row amount and total share the displayed sign, which cancels out, so the
                    // copy keeps the stored sign of its line.
                    neu.fBetrag = anteil(alt.fBetrag, b, fGesamt);
                    neu.fBetrag_Euro = anteil(alt.fBetrag_Euro, b, fGesamt);
                    neu.fBetrag_Fremd = anteil(alt.fBetrag_Fremd, b, fGesamt);
                    restB -= Currency(neu.fBetrag);
                    restE -= Currency(neu.fBetrag_Euro);
                    restF -= Currency(neu.fBetrag_Fremd);
                }
                neu.SDatum(monatePlus(fStart, i - 1));
                neu.GetPB()->Insert();
            }
            // The original goes once its copies are in, so its id is no longer valid afterwards
            // and callers have to read the lines again.
            alt.GetPB()->Remove();
        }
    } catch (...) {
        // Only the outermost level aborts. Inside a caller's transaction this level is merely
        // ended, and the rethrown exception leaves the decision to the caller.
        if (aussen && TransactionActive())
            AbortTransaction();
        else if (TransactionActive())
            EndTransaction();
        throw;
    }
    EndTransaction();
}
