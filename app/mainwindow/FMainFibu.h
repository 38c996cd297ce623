#pragma once
// The accounting main window: the shell with the accounting main menu, the opening and reopening
// of a client, and the guards of the menu commands (accounting right, presentation mode).

#include "app/shell/FMainShared.h"

#include <QtCore/QHash>

class QAction;
class QMenu;

// Raised when the database folders neither exist nor may be created.
QK_DECLARE_EXCEPTION(EFibuMainFormCreateException, Exception);

class TfmMainFibu : public TfmMainShared {
    Q_OBJECT
public:
    explicit TfmMainFibu(QWidget* owner = nullptr);
    ~TfmMainFibu() override;

    void Create() override;
    void DatenbankOrdnerPruefen(QString& system, QString& fibu) override;
    void ReOpenMandant(bool withLog) override;
    void TitelAktualisieren() override;
    void ShutdownInt() override;

    // The guards of the menu commands; both raise with their message.
    static void FibuBenutzerPruefen();
    static void SchreibmodusPruefen();
    // Makes item and all its entries visible and enabled.
    static void EnableMenu(QMenu* item);

    // The client's display number: for 999 the last folder name of its folder.
    static QString MandantAnzeigeNummer(int mandant, const QString& ordner);
    // The top-level menu with the caption, or null.
    QMenu* HauptMenue(const QString& caption) const;
    QAction* Aktion(const QString& name) const { return fAktionen.value(name); }
    bool FormCreateError() const { return formCreateError; }

    // Session end: the automation clients go first, then the shell decides.
    bool WMQueryEndSessionFibu();
    void WMEndSessionFibu(bool ending);

    QMenu* miFavoriten = nullptr;
    QMenu* miFenster = nullptr;
    QAction* miEnde = nullptr;

protected:
    void DoShow() override;
    void FormDestroy() override;

private:
    void MenueAufbauen();
    void MenuAktionAusfuehren(QAction* action, uint32_t flags);
    QString fOldTitle;
    bool formCreateError = false;
    QHash<QString, QAction*> fAktionen;
    QHash<QString, QMenu*> fMenues;
};
