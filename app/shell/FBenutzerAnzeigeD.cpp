/*
 * Moves a user's display settings between a TMBenutzer record and a set of Qt widgets on a page
 * supplied by the caller. Anlegen has to run first, because it creates the widgets that Laden
 * fills, Pruefen checks and Uebernehmen copies back. Between loading and storing, the widgets
 * themselves hold the edited state; a colour lives in a dynamic property of its button. Picture
 * paths are kept relative to ProgBasisOrdnerINST where possible and made absolute again when the
 * file system is asked. Writing the record to the database is left to the caller.
 */
#include "app/shell/FBenutzerAnzeigeD.h"

#include "base/dialogs/ListDialogs.h"
#include "base/forms/DynImageStore.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccEngine.h"
#include "base/values/Validators.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/records/DMandantKlMandantInfo.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QToolButton>

#include <algorithm>
#include <cmath>

namespace {

constexpr int BenutzerAnzeigeGetEqual = 5;

// Paths of the installation are kept relative to its base folder when they lie below it.
QString BenutzerAnzeigeAbsolut(const QString& pfad)
{
    // Backslashes become slashes first, so paths written in Windows style resolve too. An absolute
    // path comes back merely cleaned. An empty one would yield the base folder itself, which is
    // why the callers test for empty text beforehand.
    QString p = pfad;
    p.replace(u'\\', u'/');
    return QDir::cleanPath(QDir(ProgBasisOrdnerINST).absoluteFilePath(p));
}

QString BenutzerAnzeigeRelativ(const QString& pfad)
{
    const QString basis = QDir::cleanPath(ProgBasisOrdnerINST);
    const QString voll = QDir::cleanPath(pfad);
    // The slash after the base keeps sibling folders out: with the base /opt/prog,
    // /opt/prog/bild/a.png becomes bild/a.png, while /opt/prog2/a.png stays absolute.
    if (!basis.isEmpty() && voll.startsWith(basis + u'/'))
        return QDir(basis).relativeFilePath(voll);
    return voll;
}

} // namespace

// The page becomes the Qt parent of the controls and deletes them, so the pointers kept here are
// valid only while it lives. waehlen is kept as a pointer, not copied: its owner must keep the
// function alive and may replace it later, since it is looked at only on a click.
void TBenutzerAnzeigeFelder::Anlegen(QWidget* seite, QGridLayout* g, std::function<bool(QColor& farbe)>* waehlen)
{
    fSeite = seite;
    fWaehlen = waehlen;

    tbSkalierung = new QSlider(Qt::Horizontal, seite);
    tbSkalierung->setObjectName(QStringLiteral("tbSkalierung"));
    // Same limits as the clamp in SkalierungPosition: ten positions, one for each sample letter
    // below.
    tbSkalierung->setRange(-1, 8);
    // The scale is chosen elsewhere; the bar only shows it.
    tbSkalierung->setEnabled(false);
    lbSkalierung = new QLabel(QStringLiteral("100 %"), seite);
    lbSkalierung->setObjectName(QStringLiteral("lbSkalierung"));
    g->addWidget(new QLabel(QStringLiteral("Skalierung:"), seite), 0, 0);
    g->addWidget(tbSkalierung, 0, 1, 1, 2);
    g->addWidget(lbSkalierung, 0, 3);
    auto* muster = new QHBoxLayout;
    static constexpr std::array<int, 10> groessen {13, 15, 16, 18, 21, 22, 23, 25, 26, 28};
    for (size_t i = 0; i < lbMuster.size(); ++i) {
        lbMuster[i] = new QLabel(QStringLiteral("A"), seite);
        lbMuster[i]->setObjectName(QStringLiteral("lbMuster%1").arg(i));
        QFont f = lbMuster[i]->font();
        f.setPixelSize(groessen[i]);
        lbMuster[i]->setFont(f);
        lbMuster[i]->setFixedSize(30, 40);
        muster->addWidget(lbMuster[i]);
    }
    g->addLayout(muster, 1, 1, 1, 3);

    cbHintergrundBild = new QCheckBox(QStringLiteral("Hintergrundbild:"), seite);
    cbHintergrundBild->setObjectName(QStringLiteral("cbHintergrundBild"));
    edHintergrundBildPfad = new QLineEdit(seite);
    edHintergrundBildPfad->setObjectName(QStringLiteral("edHintergrundBildPfad"));
    edHintergrundBildPfad->setMaxLength(240);
    sbHintergrundBildPfad = new QToolButton(seite);
    sbHintergrundBildPfad->setObjectName(QStringLiteral("sbHintergrundBildPfad"));
    sbHintergrundBildPfad->setText(QStringLiteral("..."));
    g->addWidget(cbHintergrundBild, 2, 0);
    g->addWidget(edHintergrundBildPfad, 2, 1, 1, 2);
    g->addWidget(sbHintergrundBildPfad, 2, 3);

    cbBildDarstellungsArt = new QComboBox(seite);
    cbBildDarstellungsArt->setObjectName(QStringLiteral("cbBildDarstellungsArt"));
    g->addWidget(new QLabel(QStringLiteral("Darstellungsart:"), seite), 3, 0);
    g->addWidget(cbBildDarstellungsArt, 3, 1, 1, 2);

    cbHintergrundFarbe = new QCheckBox(QStringLiteral("Farbe für Hintergrund:"), seite);
    cbHintergrundFarbe->setObjectName(QStringLiteral("cbHintergrundFarbe"));
    btHintergrundFarbe = new QPushButton(seite);
    btHintergrundFarbe->setObjectName(QStringLiteral("btHintergrundFarbe"));
    cbStatusBarFarbe = new QCheckBox(QStringLiteral("Farbe für Statusleiste:"), seite);
    cbStatusBarFarbe->setObjectName(QStringLiteral("cbStatusBarFarbe"));
    btStatusBarFarbe = new QPushButton(seite);
    btStatusBarFarbe->setObjectName(QStringLiteral("btStatusBarFarbe"));
    g->addWidget(cbHintergrundFarbe, 4, 0);
    g->addWidget(btHintergrundFarbe, 4, 1);
    g->addWidget(cbStatusBarFarbe, 5, 0);
    g->addWidget(btStatusBarFarbe, 5, 1);

    // The page is the context object, so these connections end with it. The lambdas hold this, so
    // the object must stay at its address as long as the page can deliver clicks.
    QObject::connect(sbHintergrundBildPfad, &QToolButton::clicked, seite, [this] { BildWaehlen(); });
    QObject::connect(btHintergrundFarbe, &QPushButton::clicked, seite,
                     [this] { FarbeWaehlenFuer(btHintergrundFarbe, cbHintergrundFarbe); });
    QObject::connect(btStatusBarFarbe, &QPushButton::clicked, seite,
                     [this] { FarbeWaehlenFuer(btStatusBarFarbe, cbStatusBarFarbe); });
}

std::function<bool(QColor& farbe)> TBenutzerAnzeigeFelder::FarbDialog(QWidget* eltern)
{
    // The parent is captured as a plain pointer and must outlive the returned function. farbe is
    // both the preselected colour and the result.
    return [eltern](QColor& farbe) {
        const QColor c = QColorDialog::getColor(farbe, eltern);
        // A cancelled dialog returns an invalid colour; farbe then keeps its value.
        if (!c.isValid())
            return false;
        farbe = c;
        return true;
    };
}

// Leaves out the scale bar and the samples, so enabling this list in Laden does not make the scale
// editable.
std::vector<QWidget*> TBenutzerAnzeigeFelder::Steuerelemente() const
{
    return {cbHintergrundBild, edHintergrundBildPfad, sbHintergrundBildPfad, cbBildDarstellungsArt,
            cbHintergrundFarbe, btHintergrundFarbe, cbStatusBarFarbe, btStatusBarFarbe};
}

// One step is 12.5 percent counted from 100, rounded to the nearest: 150 gives 4, and 130 gives
// 2.4 and so 2. Scales beyond the bar stop at its ends: 75 would be -2 and becomes -1, 250 would
// be 12 and becomes 8.
int TBenutzerAnzeigeFelder::SkalierungPosition(int prozent)
{
    return std::clamp(int(std::lround((prozent - 100) / 12.5)), -1, 8);
}

// The property is the value that Farbe reads back; the style sheet only paints it. Both must
// change together, so a colour is set through here and not on the button directly.
void TBenutzerAnzeigeFelder::FarbeSetzen(QPushButton* button, const QColor& farbe)
{
    button->setProperty("farbe", farbe);
    // The hover shade is a lighter tone of the colour itself.
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; } QPushButton:hover { background: %2; }")
                              .arg(farbe.name(), farbe.lighter(130).name()));
}

QColor TBenutzerAnzeigeFelder::Farbe(const QPushButton* button) const
{
    return button->property("farbe").value<QColor>();
}

void TBenutzerAnzeigeFelder::Laden(int32_t benutzerId, bool mitMandant)
{
    // A scale of zero or less counts as not set and is shown as 100 percent.
    const int prozent = glbScaledPrz > 0 ? glbScaledPrz : 100;
    const int position = SkalierungPosition(prozent);
    tbSkalierung->setValue(position);
    lbSkalierung->setText(QStringLiteral("%1 %").arg(prozent));
    // Position -1 belongs to sample 0, hence the + 1. At 150 percent the position is 4, so
    // lbMuster[5] is enabled and the others are greyed.
    for (size_t i = 0; i < lbMuster.size(); ++i)
        lbMuster[i]->setEnabled(int(i) == position + 1);

    fMitMandant = mitMandant;
    // Emptied first, or a second call would append the names again. Without a client the list
    // stays empty.
    cbBildDarstellungsArt->clear();
    TMBenutzer m;
    bool gelesen = false;
    if (fMitMandant) {
        QStringList arten;
        if (TField* f = m.GetTable()->GetFieldByName(QStringLiteral("BildDarstellungsArt")))
            f->GetEnumTexts(&arten);
        cbBildDarstellungsArt->addItems(arten);
        // A user not stored yet, or not yet known in this client, starts from the defaults.
        m.GetPB()->SetStatusFilter({4, 9});
        m.SetKeySBenutzerID(benutzerId);
        m.GetPB()->Get(BenutzerAnzeigeGetEqual);
        // User 0 never counts as read, even if the lookup finds a record, and so gets the
        // defaults.
        gelesen = benutzerId != 0 && m.GetPB()->status() == 0;
    }
    if (gelesen) {
        cbHintergrundBild->setChecked(m.fHintergrundBildAktiv);
        edHintergrundBildPfad->setText(m.LHintergrundBildPfad());
        cbBildDarstellungsArt->setCurrentIndex(int(m.LBildDarstellungsArt_Nr()));
        cbHintergrundFarbe->setChecked(m.fHintergrundFarbeAktv);
        FarbeSetzen(btHintergrundFarbe, ColorToQColor(m.fHintergrundFarbe));
        cbStatusBarFarbe->setChecked(m.fStatusBarFarbeAktiv);
        FarbeSetzen(btStatusBarFarbe, ColorToQColor(m.fStatusBarFarbe));
    } else {
        // Without a client there are no client display settings to edit.
        cbBildDarstellungsArt->setCurrentIndex(0);
        cbHintergrundBild->setChecked(false);
        edHintergrundBildPfad->clear();
        cbHintergrundFarbe->setChecked(false);
        FarbeSetzen(btHintergrundFarbe, ColorToQColor(clVeltaraBlauDunkel()));
        cbStatusBarFarbe->setChecked(false);
        // This default comes from the page's own palette, not from a fixed colour.
        FarbeSetzen(btStatusBarFarbe, fSeite->palette().color(QPalette::Button));
    }
    for (QWidget* w : Steuerelemente())
        w->setEnabled(fMitMandant);
}

void TBenutzerAnzeigeFelder::Pruefen() const
{
    // A picture switched off or an empty path passes. The path field goes along with the
    // exception, so the message can be tied to it.
    const QString pfad = edHintergrundBildPfad->text().trimmed();
    if (cbHintergrundBild->isChecked() && !pfad.isEmpty() && !QFileInfo::exists(BenutzerAnzeigeAbsolut(pfad)))
        EValidationViolation::CreateAndRaise(QStringLiteral("Hintergrundbild existiert nicht!"), 0,
                                             edHintergrundBildPfad);
}

bool TBenutzerAnzeigeFelder::Uebernehmen(TMBenutzer& m) const
{
    // The record must come in with its old values, since the controls are compared with them.
    const bool bild = cbHintergrundBild->isChecked();
    const QString pfad = edHintergrundBildPfad->text().trimmed();
    // An empty list has the current index -1, which becomes 0 here.
    const auto art = TBildDarstellungsArt(std::max(0, cbBildDarstellungsArt->currentIndex()));
    const bool farbeAktiv = cbHintergrundFarbe->isChecked();
    const TColor farbe = QColorToColor(Farbe(btHintergrundFarbe));
    const bool statusAktiv = cbStatusBarFarbe->isChecked();
    const TColor status = QColorToColor(Farbe(btStatusBarFarbe));
    // Only what shows counts as a change: a colour switched off may change unseen.
    const bool geaendert = bool(m.fHintergrundBildAktiv) != bild
                           || (bild && (m.LHintergrundBildPfad() != pfad || m.LBildDarstellungsArt_Nr() != art))
                           || bool(m.fHintergrundFarbeAktv) != farbeAktiv
                           || (farbeAktiv && TColor(m.fHintergrundFarbe) != farbe)
                           || bool(m.fStatusBarFarbeAktiv) != statusAktiv
                           || (statusAktiv && TColor(m.fStatusBarFarbe) != status);
    // Everything is written even when the result is false: a path edited while the picture is off
    // before and after reaches the record without counting as a change. The comparison must stay
    // ahead of these assignments, or it would compare the new values with themselves.
    m.fHintergrundBildAktiv = bild;
    m.SHintergrundBildPfad(pfad);
    m.SBildDarstellungsArt_Nr(art);
    m.fHintergrundFarbeAktv = farbeAktiv;
    m.fHintergrundFarbe = farbe;
    m.fStatusBarFarbeAktiv = statusAktiv;
    m.fStatusBarFarbe = status;
    return geaendert;
}

void TBenutzerAnzeigeFelder::BildWaehlen()
{
    TFileDialogRequest r;
    r.title = QStringLiteral("Hintergrundbild");
    r.filter = QStringLiteral("Bilder (*.gif *.jpg *.jpeg *.png *.bmp *.tif *.tiff)");
    const QString jetzt = edHintergrundBildPfad->text().trimmed();
    // The dialog starts in the folder of the present picture, or in the base folder when the field
    // is empty.
    r.initialDir = jetzt.isEmpty() ? QDir::cleanPath(ProgBasisOrdnerINST) : QFileInfo(BenutzerAnzeigeAbsolut(jetzt)).path();
    if (!UiServices().FileDialog(r) || r.fileName.isEmpty())
        return;
    // Kept relative, a picture below the base folder is still found after the installation has
    // moved together with it.
    edHintergrundBildPfad->setText(BenutzerAnzeigeRelativ(r.fileName));
    if (!edHintergrundBildPfad->text().isEmpty())
        cbHintergrundBild->setChecked(true);
}

void TBenutzerAnzeigeFelder::FarbeWaehlenFuer(QPushButton* button, QCheckBox* schalter)
{
    QColor c = Farbe(button);
    // Nothing changes when no function was handed over, when it is empty or when it returns false.
    // The first two tests must precede the call, since calling an empty std::function throws.
    if (!fWaehlen || !*fWaehlen || !(*fWaehlen)(c))
        return;
    FarbeSetzen(button, c);
    // With the switch left off, Uebernehmen would write the new colour without reporting a change.
    schalter->setChecked(true);
}
