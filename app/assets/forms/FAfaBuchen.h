#pragma once
// The depreciation posting of the client's current fiscal year: one row per month with its
// postings present, the months to delete and to post, and the rhythm the months are posted in.
// OK runs the register's posting over every asset; the window stays open on an error.


#include <functional>
#include "base/forms/FBaseDetail.h"

#include <QtCore/QPointer>

#include <array>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TManyAfaManager;

class TfmAfaBuchen : public TFormBaseDetail {
    Q_OBJECT
public:
    static constexpr int Zeilen = 12;

    explicit TfmAfaBuchen(QWidget* owner = nullptr);
    ~TfmAfaBuchen() override;

    void Load() override;
    void Save() override;
    void FormShow() override;
    void FormClose(TCloseAction& action) override;

    // The run the window posts with; none before it is loaded.
    TManyAfaManager* Manager() const { return fManager.get(); }
    // The window that is open, if any: one at a time.
    static TfmAfaBuchen* Offen();
    // Opens the window in the main window, or brings the open one to the front.
    static TfmAfaBuchen* OeffnenOderZeigen();

    std::array<QLineEdit*, Zeilen> edDatum {};
    std::array<QCheckBox*, Zeilen> cbBuchungen {}, cbLoeschen {}, cbBuchen {};
    QGroupBox* gbBuchungen = nullptr;
    QRadioButton *rbJaehrlich = nullptr, *rbHalbjaehrlich = nullptr, *rbQuartal = nullptr, *rbMonatlich = nullptr;
    QPushButton *nbOk = nullptr, *nbCancel = nullptr;

private:
    void rhythmusAnwenden();
    void buchenGeklickt(int zeile);
    bool buchenErlaubt(int zeile) const;
    void profilLaden();
    void profilSpeichern() const;
    int zeilenAnzahl() const;

    std::unique_ptr<TManyAfaManager> fManager;
    bool fGezeigt = false;
    bool fSetzt = false;
};
