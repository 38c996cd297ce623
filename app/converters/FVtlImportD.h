#pragma once
// "Veltara Spezialimporte": the one window every converter runs through. The user picks a
// converter, names its input files, may open its configuration and presses OK; the converter
// runs under the logging wait window. Its settings (files, delete flag, menu entry) are kept per
// converter; converters marked "im Menü anzeigen" get an entry of their own in the main window's
// special-import menu.

#include "app/converters/framework/VtlImportConverter.h"
#include "base/forms/FBase.h"

#include <QtCore/QString>

#include <memory>
#include <vector>

class QCheckBox;
class QIcon;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QMenu;
class TPropCollector;
class TfmMainFibu;

struct TIntegerString {
    int Index = 0;
    QString Caption;
};

class TfmVtlImportD : public TFormBase {
public:
    explicit TfmVtlImportD(QWidget* owner = nullptr);
    ~TfmVtlImportD() override;

    QComboBox* cxSchnittstelle = nullptr;
    QLabel* lbFile[4] = {};
    QLineEdit* edFile[4] = {};
    QPushButton* nbFile[4] = {};
    QCheckBox* cbFilesLoeschne = nullptr;
    QCheckBox* chkMenuepunkt = nullptr;
    QLineEdit* edMenuebezeichnung = nullptr;
    QLabel* lbMenuebezeichnung = nullptr;
    QPushButton *btnSpeichern = nullptr, *nbConfig = nullptr, *nbOk = nullptr, *nbCancel = nullptr;

    void SelectImport(int index);
    void OnlyOneImport(const QString& name);
    void SetAutoStart(bool b) { fAutoStart = b; }
    bool RefreshMenu() const { return fRefreshMenu; }
    // The takeover of the last run failed and its client is to be restored (empty archive: none).
    const TBaseVtlImportConverter::TRuecknahme& Ruecknahme() const { return fRuecknahme; }
    std::vector<TIntegerString> GetMenuEntries();
    // The run behind OK; raises (after the protocol was shown) when the converter failed.
    void Save();
    void FormShow() override;

private:
    TBaseVtlImportConverter::TRuecknahme fRuecknahme;
    void konverterWechsel();
    void menuGeaendert(bool b);
    void dateiWaehlen(int slot);
    void konfiguration();
    void schliessen();

    std::unique_ptr<TPropCollector> pcAll, pcPath;
    QString fFilter[4];
    bool fMenuChanged = false, fRefreshMenu = false, fAutoStart = false, fLaden = false;
};

namespace FVtlImportD {
// The main window's entries: "Übersicht...." and the generated ones of the special-import menu.
void Installieren();
// The image of a generated entry, drawn from its caption.
QIcon EintragsBild(const QString& caption);
// Rebuilds the generated entries at the top of the special-import menu of main.
void MenueAufbauen(TfmMainFibu& main);
} // namespace FVtlImportD
