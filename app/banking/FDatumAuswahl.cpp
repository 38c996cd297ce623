/*
 * Lets the user enter the day a bank file is executed and, where permitted, choose urgent
 * execution. FrageDurchfuehrungsdatum is the way in: it builds the form, sets date, limit and
 * choice, shows it and reads the widgets back after OK. The button and F12 both end in DoOk, which
 * runs DatumPruefen before handing over to the base class. The same check runs when the date field
 * loses the focus.
 */
#include "app/banking/FDatumAuswahl.h"

#include "base/controls/CCtrls.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccRecord.h"

#include <QtCore/QEvent>
#include <QtGui/QAction>
#include <QtGui/QKeySequence>
#include <QtGui/QPalette>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

#include <memory>

TfmDatumAuswahl::TfmDatumAuswahl(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmDatumAuswahl"));
    SetCaption(QStringLiteral("Eingabe"));
    auto* layout = new QVBoxLayout(this);
    gxDatum = new QGroupBox(QStringLiteral("&Durchführungsdatum"), this);
    auto* dl = new QHBoxLayout(gxDatum);
    edDatum = new TDateEdit(gxDatum);
    edDatum->setObjectName(QStringLiteral("edDatum"));
    edDatum->SetEmptyDate(true);
    QFont fett = edDatum->font();
    fett.setBold(true);
    edDatum->setFont(fett);
    dl->addWidget(edDatum);
    layout->addWidget(gxDatum);
    gxDurchfuehrungsArt = new QGroupBox(QStringLiteral("Durchführungsart"), this);
    gxDurchfuehrungsArt->setObjectName(QStringLiteral("gxDurchfuehrungsArt"));
    auto* al = new QVBoxLayout(gxDurchfuehrungsArt);
    rbDurchfuehrungsArt1 = new QRadioButton(QStringLiteral("&nomal/standard"), gxDurchfuehrungsArt);
    rbDurchfuehrungsArt1->setObjectName(QStringLiteral("rbDurchfuehrungsArt1"));
    rbDurchfuehrungsArt2 = new QRadioButton(QStringLiteral("d&ringend"), gxDurchfuehrungsArt);
    rbDurchfuehrungsArt2->setObjectName(QStringLiteral("rbDurchfuehrungsArt2"));
    rbDurchfuehrungsArt1->setChecked(true);
    al->addWidget(rbDurchfuehrungsArt1);
    al->addWidget(rbDurchfuehrungsArt2);
    layout->addWidget(gxDurchfuehrungsArt);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    nbOk = new QPushButton(QStringLiteral("&OK"), this);
    nbOk->setObjectName(QStringLiteral("nbOk"));
    nbOk->setDefault(true);
    knoepfe->addWidget(nbOk);
    layout->addLayout(knoepfe);
    miOk = new QAction(QStringLiteral("OK"), this);
    miOk->setShortcut(QKeySequence(Qt::Key_F12));
    miCancel = new QAction(QStringLiteral("Abbrechen"), this);
    miCancel->setShortcut(QKeySequence(Qt::Key_Escape));
    for (QAction* a : {miOk, miCancel}) {
        // These actions sit in no menu or toolbar, so addAction is what lets F12 and Escape reach
        // them; the window context makes the keys work whichever child has the focus.
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    ConnectGuarded(nbOk, &QPushButton::clicked, [this] { DoOk(); });
    ConnectGuarded(miOk, &QAction::triggered, [this] { DoOk(); });
    ConnectGuarded(miCancel, &QAction::triggered, [this] { DoCancel(); });
    edDatum->installEventFilter(this);
    setFixedSize(sizeHint());
    activeControls->activeAtChange = edDatum;
}

void TfmDatumAuswahl::DurchfuehrungsArtAktiv(bool aktiv)
{
    QPalette p = gxDurchfuehrungsArt->palette();
    p.setColor(QPalette::WindowText, aktiv ? palette().color(QPalette::WindowText)
                                           : palette().color(QPalette::Disabled, QPalette::WindowText));
    gxDurchfuehrungsArt->setPalette(p);
    for (QWidget* w : std::initializer_list<QWidget*> {gxDurchfuehrungsArt, rbDurchfuehrungsArt1, rbDurchfuehrungsArt2})
        w->setEnabled(aktiv);
}

bool TfmDatumAuswahl::DatumPruefen()
{
    const TDateTime heute = TDateTime::Today();
    const TDateTime d = edDatum->GetAsDateTime();
    // An empty field reads as day 0; it and a past date are replaced by today without a message
    // and count as valid.
    if (d.DatePart() == 0 || d.DatePart() < heute.DatePart()) {
        edDatum->SetAsDateTime(heute);
        return true;
    }
    // INT_MAX means no limit and is tested first, as adding it to today's day number would
    // overflow. With an offset of 15, a date 15 days ahead passes and one 16 days ahead is
    // refused.
    if (MaxDatumOffset != INT_MAX && d.DatePart() > heute.DatePart() + MaxDatumOffset) {
        UiServices().MessageDlg(
            QStringLiteral("Das Durchführungsdatum darf höchstens %1 Tage über dem Erstellungsdatum liegen.").arg(MaxDatumOffset),
            mtError, mbOKOnly, 0);
        edDatum->setFocus();
        return false;
    }
    return true;
}

bool TfmDatumAuswahl::eventFilter(QObject* watched, QEvent* event)
{
    // A focus loss while the form is hidden is left out, so it brings up no message. The result
    // can be ignored because DoOk checks again.
    if (watched == edDatum && event->type() == QEvent::FocusOut && isVisible())
        DatumPruefen();
    return TFormBaseDetail::eventFilter(watched, event);
}

// F12 can fire while the cursor is still in the date field and no FocusOut has come, so the check
// is repeated here.
void TfmDatumAuswahl::DoOk()
{
    if (!DatumPruefen())
        return;
    TFormBaseDetail::DoOk();
}

namespace EB {

// datum is written only after OK; otherwise the exception leaves it as it was and the unique_ptr
// frees the form. With dringendErlaubt false the second radio button cannot be picked, so the
// answer is false.
bool FrageDurchfuehrungsdatum(bool dringendErlaubt, TDateTime& datum, int maxTage)
{
    std::unique_ptr<TfmDatumAuswahl> f(TFormBase::CreateForm<TfmDatumAuswahl>());
    if (TFormBase* main = Application().MainForm())
        f->move(main->geometry().center() - f->rect().center());
    f->DurchfuehrungsArtAktiv(dringendErlaubt);
    f->rbDurchfuehrungsArt1->setChecked(true);
    const TDateTime heute = TDateTime::Today();
    // Just the day part is taken over, so a time of day in datum is dropped.
    f->edDatum->SetAsDateTime(datum.DatePart() < heute.DatePart() ? heute : TDateTime(datum.DatePart()));
    f->MaxDatumOffset = maxTage;
    if (f->ShowData(dmChange) != mrOk)
        throw ESilentRIViolation(QStringLiteral("Abbruch bei Electronic-Banking"));
    datum = f->edDatum->GetAsDateTime();
    return f->rbDurchfuehrungsArt2->isChecked();
}

} // namespace EB
