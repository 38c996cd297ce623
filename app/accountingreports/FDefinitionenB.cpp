/*
 * Builds a browse window whose differences come entirely from the TArt value passed in: the record
 * class picks the data, and the callbacks supply the texts, the id and the commands. The
 * constructor wires columns, buttons and menu entries to those callbacks, and FormAdjustButtons
 * then keeps them in step with the selection. Button and shortcut action share one handler, so
 * both start the same run.
 */
#include "app/accountingreports/FDefinitionenB.h"

#include "app/shell/ProgUtilsUI.h"
#include "base/forms/Application.h"
#include "datamodel/core/DMandant.h"

#include <QtGui/QAction>
#include <QtWidgets/QLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

TfmDefinitionenB::TfmDefinitionenB(QWidget* owner, const QString& name, const QString& titel, TArt art)
    : TFormCustomBrowse(owner), fArt(std::move(art))
{
    setObjectName(name);
    setWindowTitle(titel);
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(fArt.klasse);
    lvData->AddColumn(QStringLiteral("Herkunft"), 60, taLeftJustify, QStringLiteral("Standard"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Code"), 60, taRightJustify, QStringLiteral("Code"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Bezeichnung"), 220, taLeftJustify, QStringLiteral("Bezeichnung"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Art"), 70, taLeftJustify, QStringLiteral("Art_ID"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Datei"), 220, taLeftJustify, QStringLiteral("Dateiname"), dsDataSource);
    // Columns 0 and 3 get their text from the callbacks; for the others text is left as it was
    // passed in.
    lvData->onGetText = TGetTextEvent(this, this, [this](QObject*, void* instance, int col, QString& text) {
        auto* d = static_cast<TRecord*>(instance);
        if (col == 0)
            text = fArt.standard(d) ? QStringLiteral("Std.") : QStringLiteral("Spez.");
        else if (col == 3)
            text = fArt.artText(d);
    });
    lvData->Loaded();

    // Cuts the three dots for the object names: "Exportieren..." has 14 characters, 11 remain,
    // giving nbExportieren and miExportieren. A lauf without a three-character ending would lose
    // letters of its name.
    const QString laufName = fArt.lauf.left(fArt.lauf.size() - 3);
    fLauf = new QPushButton(fArt.lauf, pnButtons);
    fLauf->setObjectName(QStringLiteral("nb") + laufName);
    fLauf->setFixedSize(90, 26);
    if (auto* l = qobject_cast<QBoxLayout*>(pnButtons->layout()))
        l->insertWidget(0, fLauf);
    fLaufAktion = new QAction(u'&' + fArt.lauf, this);
    fLaufAktion->setObjectName(QStringLiteral("mi") + laufName);
    // The key from anywhere in the list window, as the action's underlined letter says.
    fLaufAktion->setShortcut(QKeySequence(Qt::ALT | fArt.taste));
    // The key works only while the focus is in this window or one of its children, which requires
    // the addAction below; being in the menu alone would not bind it to the window.
    fLaufAktion->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(fLaufAktion);
    // With an empty menu value(0) is null, and insertAction then appends.
    pmCommand->insertAction(pmCommand->actions().value(0), fLaufAktion);
    const auto ausfuehren = [this] { TApplication::Instance().Guard(this, [this] { fArt.ausfuehren(); }); };
    connect(fLauf, &QPushButton::clicked, this, ausfuehren);
    connect(fLaufAktion, &QAction::triggered, this, ausfuehren);

    miFavoriten = new QAction(ProgUtilsUI::FavoritBefehlText(false), this);
    miFavoriten->setObjectName(QStringLiteral("miFavoriten"));
    pmCommand->addAction(miFavoriten);
    connect(miFavoriten, &QAction::triggered, this, [this] {
        TApplication::Instance().Guard(this, [this] {
            // The selection is read when the command fires, so without a valid one nothing is
            // toggled.
            if (TRecord* d = ValidSelection() ? GetDataRec() : nullptr)
                ProgUtilsUI::MenuPunktAusfuehren(fArt.bezeichnung(d), fArt.favorit, fArt.id(d), false);
            // Refreshes the menu text, which depends on whether the selected entry is a favourite
            // now.
            FormAdjustButtons(this);
        });
    });

    nbStdAktualisieren = new QPushButton(QStringLiteral("Std. aktualisieren"), pnButtons);
    nbStdAktualisieren->setObjectName(QStringLiteral("nbStdAktualisieren"));
    nbStdAktualisieren->setFixedSize(110, 26);
    // Index 1 places it directly after the run button inserted at 0.
    if (auto* l = qobject_cast<QBoxLayout*>(pnButtons->layout()))
        l->insertWidget(1, nbStdAktualisieren);
    connect(nbStdAktualisieren, &QPushButton::clicked, this,
            [this] { TApplication::Instance().Guard(this, [this] { fArt.stdAktualisieren(); }); });
    resize(680, 400);
}

void TfmDefinitionenB::FormAdjustButtons(QObject* sender)
{
    TFormCustomBrowse::FormAdjustButtons(sender);
    TRecord* d = ValidSelection() ? GetDataRec() : nullptr;
    // Only a user with the full right on the entries may start a run.
    if (fLauf)
        SecuritysafeSetEnabled(fLauf, d != nullptr);
    if (fLaufAktion)
        SecuritysafeSetEnabled(fLaufAktion, d != nullptr);
    if (miFavoriten) {
        SecuritysafeSetEnabled(miFavoriten, d != nullptr);
        // Without a selection d is null, the callbacks are not called and the text is the one for
        // a non-favourite.
        miFavoriten->setText(ProgUtilsUI::FavoritBefehlText(d && ProgUtilsUI::IstFavorit(fArt.bezeichnung(d), fArt.favorit, fArt.id(d))));
    }
}
