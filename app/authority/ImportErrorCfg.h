#pragma once
// The user's reactions to the numbered import messages: the settings file
// "CFG/ImportError.xml" of the standard import folder, read at start, and the dialog
// "ImportError Konfiguration" of "Stammdaten > Systemeinstellungen > Import und Buchungs-Optionen".

#include "base/forms/FBaseDetail.h"
#include "datamodel/services/ImportErrorMgr.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTextEdit;

// Each configuration is an element "Config" whose attribute "Name" holds its name, so any name
// can be stored; files that name the element after the configuration are read as well.
class TImportErrorMgrToXML {
public:
    void SetMgr(TImportErrorMgr* mgr) { fMgr = mgr; }
    // All configurations, or only configName's. The previous file is kept as file + ".bak", and
    // the file is replaced only once the new one is complete.
    void SaveToFile(const QString& file, const QString& configName = QString());
    QByteArray SaveToBytes(const QString& configName = QString()) const;
    // Applies the file to the manager; configurations and items it names are created. What cannot
    // be applied (an unknown result name) is listed in Hinweise.
    void LoadFromFile(const QString& file);
    void LoadFromBytes(const QByteArray& xml, const QString& quelle);
    const QStringList& Hinweise() const { return fHinweise; }

    // The standard import folder's "CFG/ImportError.xml".
    static QString Standarddatei();
    // Start-up: when the file exists the manager holds exactly the configurations of the file.
    // A file that cannot be read leaves the built-in ones and answers the reason.
    static QString BeimStartLaden(TImportErrorMgr& mgr);

private:
    TImportErrorMgr* fMgr = nullptr;
    QStringList fHinweise;
};

class TfmImportErrorCfg : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmImportErrorCfg(QWidget* owner = nullptr);
    ~TfmImportErrorCfg() override;
    // The manager the dialog edits; the dialog works on a copy and hands it over on OK only.
    void SeterrorMgr(TImportErrorMgr* mgr);
    void FormShow() override;
    void Save() override;

    // The main menu's entry: the global manager, written to the settings file on OK.
    static void Zeigen();

    QComboBox* cbKonfiguration = nullptr;
    QComboBox* cbBasis = nullptr;
    QLabel* lbBasisBezeichnung = nullptr;
    QLineEdit* edBezeichnung = nullptr;
    QSpinBox* edFehlercode = nullptr;
    QLineEdit* edItemBezeichnung = nullptr;
    QTextEdit* edBeschreibung = nullptr;
    std::array<QRadioButton*, ImportErrorMgrResultCount> rbResult {};
    std::array<QLineEdit*, ImportErrorMgrResultCount> edMsgText {};
    std::array<QCheckBox*, ImportErrorMgrResultCount> cbEigenerText {};
    QString fDatei;

private:
    void KonfigurationZeigen();
    void ItemZeigen();
    void ItemSpeichern();
    void ZeilenZustand();
    TImportErrorConfigList* aktuelleKonfiguration() const;
    TImportErrorConfigItem* aktuellesItem() const;

    TImportErrorMgr* fZiel = nullptr;
    std::unique_ptr<TImportErrorMgr> fKopie;
    TImportErrorConfigItem* fGezeigt = nullptr;
    bool fLaedt = false;
};

namespace ImportErrorCfg {
// The menu entry and the start-up reading of the settings file.
void Installieren();
} // namespace ImportErrorCfg
