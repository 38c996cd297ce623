#pragma once
// The association's side of the association data transfer ("TVB-Daten einlesen ..."): the
// archives its members sent ("FIBU<code>.zip" in the folder of the ini path "AutoRuecksicherung")
// are listed and each one checked is restored through the restore dialog into the client of its
// code, which is made when it does not exist. An archive restored goes into the folder's
// sub-folder "backup".

#include "base/forms/FBaseDetail.h"

#include <QtCore/QString>

#include <memory>
#include <vector>

class QPushButton;
class QTreeWidget;

// One received archive.
struct TTVBAutoRuechsicherungItm {
    bool Checked = false;
    QString FileName;
    int32_t MandantCode = 0;
    bool MandantExists = false;
    QString MandantBez;

    // Restores this archive into its client; true when the restore went through.
    bool StartRuecksichern();
};

class TTVBAutoRuecksicherung {
public:
    // The folder the archives are read from (with a trailing separator).
    QString Ordner;
    std::vector<std::unique_ptr<TTVBAutoRuechsicherungItm>> Items;

    void FillList();
    // Restores every checked item in list order; answers the archives that failed.
    QStringList StartRuecksichern();

    // The client code of an archive's name: characters 5 to 8 ("FIBU0012.zip" gives 12), 0 when
    // they are no number.
    static int32_t CodeAusName(const QString& dateiname);
};

class TfmTVBAutoRuecksicherung : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmTVBAutoRuecksicherung(QWidget* owner = nullptr);
    ~TfmTVBAutoRuecksicherung() override;
    void FormShow() override;

    // The list and its archives; the main window takes them over after OK.
    std::unique_ptr<TTVBAutoRuecksicherung> Uebernehmen() { return std::move(FAuto); }
    TTVBAutoRuecksicherung* Auto() const { return FAuto.get(); }
    void SetOrdner(const QString& ordner) { FAuto->Ordner = ordner; }

    QTreeWidget* lvDaten = nullptr;
    QPushButton *nbOK = nullptr, *nbAbbrechen = nullptr;

private:
    std::unique_ptr<TTVBAutoRuecksicherung> FAuto;
};

namespace TVBAutoRuecksicherung {

// The main menu's command: the list, then the restores of the archives checked.
void Einlesen(QWidget* main, const std::function<bool()>& alleFensterSchliessbar, const std::function<void()>& alleFensterSchliessen,
              const std::function<void()>& mandantWiederOeffnen);

} // namespace TVBAutoRuecksicherung
