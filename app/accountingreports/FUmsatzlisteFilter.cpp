/*
 * Edits the options of one turnover list and keeps them as text lines in a profile shared by all
 * users. ListenID names the profile and must be set before Load. Saving hangs on hiding: both
 * buttons only hide the dialog, and hideEvent stores what the controls show at that moment.
 */
#include "app/accountingreports/FUmsatzlisteFilter.h"

#include "app/printing/ListenDruck.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "app/services/DialogKnoepfe.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QVBoxLayout>

namespace {

// The profile kind of the options and the user whose profile is everyone's.
constexpr int kProfilArt = 1;
constexpr int kAlleBenutzer = 0;
// These prefixes are the stored format. Load and Save share them, so settings saved under a
// changed prefix would no longer be found.
const QString kSkonto = QStringLiteral("Skonto=");
const QString kUeberzahlung = QStringLiteral("Ueberzahlung=");
const QString kKonto = QStringLiteral("Konto=");

} // namespace

TfmUmsatzlisteFilter::TfmUmsatzlisteFilter(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmUmsatzlisteFilter"));
    SetCaption(QStringLiteral("Umsatzliste Optionen"));
    auto* layout = new QVBoxLayout(this);
    cbSkonto = new QCheckBox(QStringLiteral("Skonto einberechnen"), this);
    cbSkonto->setObjectName(QStringLiteral("cbSkonto"));
    cbUeberzahlung = new QCheckBox(QStringLiteral("Überzahlung einberechnen"), this);
    cbUeberzahlung->setObjectName(QStringLiteral("cbUeberzahlung"));
    lbKonten = new QLabel(QStringLiteral("Ohne Sachkonten:"), this);
    meKonten = new QPlainTextEdit(this);
    meKonten->setObjectName(QStringLiteral("meKonten"));
    meKonten->setTabChangesFocus(true);
    lbKonten->setBuddy(meKonten);
    for (QWidget* w : std::initializer_list<QWidget*> {cbSkonto, cbUeberzahlung, lbKonten, meKonten})
        layout->addWidget(w);
    const TOkAbbrechen knoepfe = OkAbbrechenAnfuegen(this, layout);
    nbOk = knoepfe.nbOk;
    nbCancel = knoepfe.nbCancel;
    miOk = knoepfe.miOk;
    miCancel = knoepfe.miCancel;
    // The same two commands in the pop-up menu.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    activeControls->activeAtChange = cbSkonto;
}

// List 12 gives the profile name "12#_ALL".
QString TfmUmsatzlisteFilter::profilName() const { return QString::number(ListenID) + QStringLiteral("#_ALL"); }

void TfmUmsatzlisteFilter::Load()
{
    // Defaults come first because the profile may lack a line; a missing "Skonto=" leaves the box
    // unchecked, and lines with an unknown prefix are passed over.
    cbSkonto->setChecked(false);
    cbUeberzahlung->setChecked(false);
    QStringList konten;
    for (const QString& z : ListenDruck::LadeProfilzeilen(kProfilArt, profilName(), kAlleBenutzer)) {
        if (z.startsWith(kSkonto))
            cbSkonto->setChecked(z.mid(kSkonto.size()) == QLatin1String("1"));
        else if (z.startsWith(kUeberzahlung))
            cbUeberzahlung->setChecked(z.mid(kUeberzahlung.size()) == QLatin1String("1"));
        else if (z.startsWith(kKonto))
            konten << z.mid(kKonto.size());
    }
    meKonten->setPlainText(konten.join(u'\n'));
}

void TfmUmsatzlisteFilter::Save()
{
    // Two switches and one line per account mask, for example "Skonto=1", "Ueberzahlung=0",
    // "Konto=4000".
    QStringList zeilen = {kSkonto + (Skonto() ? u'1' : u'0'), kUeberzahlung + (Ueberzahlung() ? u'1' : u'0')};
    for (const QString& k : Konten())
        zeilen << kKonto + k;
    ListenDruck::SpeichereProfilzeilen(kProfilArt, profilName(), zeilen, kAlleBenutzer);
}

void TfmUmsatzlisteFilter::DoOk() { hide(); }

void TfmUmsatzlisteFilter::DoCancel()
{
    // Must run before hide(): hideEvent saves the controls, so without the reload the rejected
    // changes would be stored.
    Load();
    hide();
}

void TfmUmsatzlisteFilter::hideEvent(QHideEvent* e)
{
    // Without a list number there is no profile to write to.
    if (ListenID != 0)
        DoSave();
    TFormBaseDetail::hideEvent(e);
}

bool TfmUmsatzlisteFilter::Skonto() const { return cbSkonto->isChecked(); }
bool TfmUmsatzlisteFilter::Ueberzahlung() const { return cbUeberzahlung->isChecked(); }

QStringList TfmUmsatzlisteFilter::Konten() const
{
    // Blank lines are dropped and outer spaces cut, so neither reaches the profile through Save.
    QStringList r;
    for (const QString& z : meKonten->toPlainText().split(u'\n'))
        if (!z.trimmed().isEmpty())
            r << z.trimmed();
    return r;
}
