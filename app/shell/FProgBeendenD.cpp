/*
 * Runs the countdown dialog before a forced exit and words the notice about when work can resume.
 * The constructor lays out labels that still hold placeholders. Create fills in the product name
 * and keeps the countdown text as a template, FormShow adds what the caller put into the public
 * fields, and RefreshTime renders each count pushed in from outside. The fields must therefore be
 * set before the form is shown, and RefreshTime needs Create to have run, or its template is
 * empty.
 */
#include "app/shell/FProgBeendenD.h"

#include "datamodel/core/DFibuKl.h"
#include "datamodel/layouts/DSystemBase.h"
#include "datamodel/services/VeltaraConst.h"

#include "base/records/SSMkAccPB.h"
#include "base/records/SSTypes.h"

#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

// Both the NullDateTime marker and a plain 0.0 count as empty, so callers need not know which of
// the two a record holds.
bool ZeitpunktLeer(TDateTime t) { return double(t) == NullDateTime || double(t) == 0.0; }

QString ProgBeendenHinweis(bool anmeldungVerhindern, TDateTime zeitpunkt)
{
    const QString zeit = zeitpunkt.ToDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    return anmeldungVerhindern
        ? QStringLiteral("Die Anmeldung ist blockiert, anmelden ist voraussichtlich ab %1 möglich.").arg(zeit)
        : QStringLiteral("Bitte die Fibu ehestmöglich beenden. Ein Neustart ist voraussichtlich ab %1 möglich.")
              .arg(zeit);
}

TfmProgBeendenD::TfmProgBeendenD(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmProgBeendenD"));
    auto* layout = new QVBoxLayout(this);
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto* pl = new QVBoxLayout(panel);
    lbText = new QLabel(QStringLiteral("Für administrative Zwecke wird "), panel);
    lbText->setObjectName(QStringLiteral("lbText"));
    lbText2 = new QLabel(QStringLiteral("ein exklusiver Zugriff auf die %Prog% gewährt."), panel);
    lbText2->setObjectName(QStringLiteral("lbText2"));
    lbText2->setWordWrap(true);
    lbInfo = new QLabel(QStringLiteral("Zeit bis zum automatischen Beenden: %d Sekunden"), panel);
    lbInfo->setObjectName(QStringLiteral("lbInfo"));
    pbInfo = new QProgressBar(panel);
    pbInfo->setObjectName(QStringLiteral("pbInfo"));
    pbInfo->setTextVisible(false);
    pbInfo->hide();
    for (QWidget* w : {static_cast<QWidget*>(lbText), static_cast<QWidget*>(lbText2), static_cast<QWidget*>(lbInfo),
                       static_cast<QWidget*>(pbInfo)})
        pl->addWidget(w);
    layout->addWidget(panel);
    nbOk = new QPushButton(QStringLiteral("&OK"), this);
    nbOk->setObjectName(QStringLiteral("nbOk"));
    nbOk->setDefault(true);
    layout->addWidget(nbOk, 0, Qt::AlignRight);
    ConnectGuarded(nbOk, &QPushButton::clicked, [this] { SetModalResult(mrOk); });
    resize(430, 180);
}

void TfmProgBeendenD::Create()
{
    TFormBaseDetail::Create();
    SetCaption(VeltaraConst::ProductName() + QStringLiteral(" beenden"));
    lbText2->setText(lbText2->text().replace(QStringLiteral("%Prog%"), VeltaraConst::ProductName()));
    fInfoStr = lbInfo->text();
}

void TfmProgBeendenD::FormShow()
{
    TFormBaseDetail::FormShow();
    // The endsWith test keeps the name from being appended a second time when the form is shown
    // again.
    if (!FSperrBenBez.isEmpty() && !lbText->text().endsWith(FSperrBenBez))
        lbText->setText(lbText->text() + FSperrBenBez);
    lbText2->setText(lbText2->text() + QStringLiteral("\n\n") + ProgBeendenHinweis(fAnmeldungVerhindern, fZeitpunkt));
    // The OK button stays usable in view mode.
    nbOk->setEnabled(true);
}

void TfmProgBeendenD::RefreshTime(int countDown)
{
    // A modal dialog must end through its result so that the waiting caller goes on; a modeless
    // one is simply closed.
    if (countDown <= 0) {
        if (IsModal())
            SetModalResult(mrOk);
        else
            Close();
        return;
    }
    // Works on a copy because QString::replace changes the string in place; fInfoStr must keep its
    // %d for the next count.
    QString line = fInfoStr;
    lbInfo->setText(line.replace(QStringLiteral("%d"), QString::number(countDown)));
    // The first count fixes the range and later ones show the time used up: a first call with 60
    // gives 0 to 60 at value 0, and a later 45 sets the bar to 60 - 45 = 15.
    if (!fBarStarted) {
        fBarStarted = true;
        pbInfo->setRange(0, countDown);
        pbInfo->setValue(0);
        pbInfo->show();
    } else {
        pbInfo->setValue(pbInfo->maximum() - countDown);
    }
}

QString TfmProgBeendenD::SperrBenutzerBez()
{
    DFibuKl::TPBenutzer p;
    p.GetPB()->SetStatusFilter({4, 9});
    p.GetPB()->SetKeyNo(1);
    p.SetKeyZeitpunkt(TDateTime(NullDateTime), TDateTime(), 0);
    p.GetPB()->Get(9);
    // A failed read or a record that carries a time point yields the empty string, as does a
    // record without a linked user below.
    if (p.GetPB()->status() != 0 || !ZeitpunktLeer(p.LZeitpunkt()))
        return {};
    DSystemBase::TBaseSBenutzer* s = p.LSBenutzer();
    return s ? QStringLiteral("von ") + s->IdText() : QString();
}
