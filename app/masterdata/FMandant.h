#pragma once
// The clients of the installation (program-global client list): the browse and detail through
// which an administrator adds, changes, deactivates and removes clients. A client's folder is
// stored relative to the client base folder where it lies below it; its database is created at
// the first open.

#include "base/controls/FCustBrowse.h"
#include "base/controls/FCustDetail.h"

class QActionGroup;
class TMkCheckBox;
class TMkEdit;
class TMkNumericEdit;
namespace DFibuKl {
class TMandant;
}

// The logged-in user may maintain clients: his system user is an administrator and his program
// user is logged in.
bool MandantAdministrator();

class TfmBaseMandantD : public TFormCustomDetail {
    Q_OBJECT
public:
    explicit TfmBaseMandantD(QWidget* owner = nullptr);

    void Init() override;
    void FormShow() override;
    // The default folder of a client: the base folder, the code and a separator.
    virtual QString CalcPath(int32_t code);
    virtual QString BasisOrdner();
    void edCodeExit();
    void edOrdnerSelect();

    TMkNumericEdit* edCode = nullptr;
    TMkEdit* edMatchcode = nullptr;
    TMkEdit* edBezeichnung = nullptr;
    TMkEdit* edOrdner = nullptr;
    QAction* acOrdnerWaehlen = nullptr;

protected:
    void dsDataSourceBeforeRestore(QObject* sender);

private:
    int32_t fCodeBeimEintritt = 0;
};

class TfmMandantD : public TfmBaseMandantD {
    Q_OBJECT
public:
    explicit TfmMandantD(QWidget* owner = nullptr);

    void Init() override;
    QString CalcPath(int32_t code) override;
    QString BasisOrdner() override;
    void Save() override;
    void DoSave() override;

    TMkCheckBox* cbAktiv = nullptr;

private:
    bool fUncheckGeloescht = false;
};

enum TAktiveAnzeigen : uint8_t { aaAktive, aaInaktive, aaAlle };

class TfmBaseMandantB : public TFormCustomBrowse {
    Q_OBJECT
public:
    explicit TfmBaseMandantB(QWidget* owner = nullptr);
    TFormClass GetDetailClass() override;
    void FormAdjustButtons(QObject* sender) override;
};

class TfmMandantB : public TfmBaseMandantB {
    Q_OBJECT
public:
    explicit TfmMandantB(QWidget* owner = nullptr);

    TAktiveAnzeigen AktiveAnzeigen() const { return FAktiveAnzeigen; }
    void SetAktiveAnzeigen(TAktiveAnzeigen value);
    void miAktiveAnzeigenClick() { SetAktiveAnzeigen(aaAktive); }
    void miNichtAktiveAnzeigenClick() { SetAktiveAnzeigen(aaInaktive); }
    void miAlleAnzeigenClick() { SetAktiveAnzeigen(aaAlle); }
    void pmCommandPopup();
    void RefreshData() override;
    void NotifyDetailChange() override { RefreshData(); }

    QAction* miNichtAktiveAnzeigen = nullptr;
    QAction* miAlleAnzeigen = nullptr;
    QAction* miAktiveAnzeigen = nullptr;
    QActionGroup* grAktive = nullptr;

private:
    TAktiveAnzeigen FAktiveAnzeigen = aaAktive;
};

// The key a typed client number stands for in a selection edit over the client browse: the
// number as code (0 when it is none); clients a non-administrator may not find give code 0.
void MandantSpeedSelectKey(const QString& text, int8_t& keyNo, TKeyBuffer& keyBuffer);

// Shows the client browse for choosing a client; true with its code when one was chosen.
bool MandantWaehlen(QWidget* anchor, int& code);

namespace FMandant {
// The folder a new client of that number gets: the installation's client folder (key "Mandant"
// of the program settings, else the base folder) with the number, as stored: relative ("./12/")
// when it lies below the client base folder.
QString OrdnerVorschlag(int32_t code);
// The folder of a client record made absolute against the client base folder, with separator.
QString OrdnerAbsolut(const DFibuKl::TMandant& m);
} // namespace FMandant
