#pragma once
// The archive plug-in's public functions: every other module reaches the archive manager only
// through these names of the action manager.

#include "app/services/archive/Archivista.h"

#include <QtCore/QObject>

#include <functional>
#include <memory>

class QAction;
class QLineEdit;
class TCustomActionListEx;

class TfmArchivFunctions : public QObject {
    Q_OBJECT
public:
    // Creates the manager for the product id "VADED" and the program's major version with the
    // configuration file (a full path is taken as it is) and registers the public functions.
    explicit TfmArchivFunctions(int majorVersion, const QString& iniFile = QStringLiteral("Belegarchiv.ini"), QObject* owner = nullptr);
    ~TfmArchivFunctions() override;

    TArchivistaMgr& ArchMgr() { return *FArchMgr; }
    // The menu entry "&Konfiguration...": the configuration as read from the file.
    void Konfiguration();

    // The menu entries "&Belegarchiv" (below the extension modules) and "&Konfiguration...".
    QAction* acBelegarchivRoot = nullptr;
    QAction* acConfig = nullptr;

private:
    void Register(const QString& name, std::function<void(const QVariantList&, QVariant&)> fn);

    std::unique_ptr<TArchivistaMgr> FArchMgr;
    std::unique_ptr<TCustomActionListEx> FActions;
};

// The document choice of an edit field behind "PPShowBelegeAuswahl": the search window belongs to
// the master-data module, which fills this at start. True when a barcode was written into edit.
using TArchivBelegAuswahl = std::function<bool(QLineEdit* edit, TArchivistaMgr* mgr, const QString& dokumententyp, bool multiuse,
                                               bool zuordenbar, bool nurFIBUBelegarten, bool alleAnzeigen,
                                               bool nurStammdatenBelegarten)>;
TArchivBelegAuswahl& ArchivBelegAuswahl();

// Every field of an archived document, one line each, as the document information shows them.
QString ArchivBelegInfoText(const TArchivistaBeleg& beleg);
