#pragma once
// The record buttons of a cost-tool editor opened from its list: the steps to the list's previous
// and next record (the one shown is saved first unless it is only looked at), deleting the record
// by the list's own rule, and its attribute values, written with the record.

#include "base/records/SSMkAccRecord.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <cstdint>
#include <functional>
#include <memory>

class QBoxLayout;
class QPushButton;
class QTableWidget;
class QToolButton;
class QWidget;
class TFormBase;
class TMkDataSource;

namespace CostTools {

class TDetailLeiste : public QObject {
    Q_OBJECT
public:
    // Adds the step buttons at the front of the row and "&Löschen" and "&Merkmale..." before
    // `vor`; laden shows a record by its id, speichern writes the one shown.
    TDetailLeiste(TFormBase* form, QBoxLayout* zeile, QWidget* vor, TRecordClass cls, std::function<void(int32_t)> laden,
                  std::function<void()> speichern);
    ~TDetailLeiste() override;

    // The list the editor was opened from: its rows hold the record ids in the first cell;
    // aktualisieren re-reads it keeping the selected record, loeschen deletes its selected record.
    // Without a list (a new record, or opened from elsewhere) there are no steps and no delete.
    void ListeSetzen(QTableWidget* liste, std::function<void()> aktualisieren, std::function<void()> loeschen);
    // The record shown (nullptr: a new one).
    void Zeigen(const TRecord* rec, int32_t id);
    // The records are only looked at: a step saves nothing, nothing is deleted.
    void SetAnsehen(bool an);
    // While an in-place editor of the form is open the steps are off; afterwards as before.
    void Sperren(bool an);
    // Puts the attribute values entered into the record about to be written.
    void MerkmaleUebernehmen(TRecord& rec) const;

    void Vorheriger() { gehe(-1); }
    void Naechster() { gehe(1); }
    void Loeschen();
    void MerkmaleBearbeiten();

    QToolButton *sbPrev = nullptr, *sbNext = nullptr;
    QPushButton *nbDelete = nullptr, *nbMerkmale = nullptr;

private:
    void gehe(int richtung);
    int zeile() const;
    void knoepfe();

    TFormBase* fForm;
    TMkDataSource* fMerkmale;
    std::function<void(int32_t)> fLaden;
    std::function<void()> fSpeichern;
    QPointer<QTableWidget> fListe;
    std::function<void()> fAktualisieren, fListeLoeschen;
    int32_t fID = 0;
    bool fAnsehen = false, fGesperrt = false, fMerkmaleGeaendert = false;
};

} // namespace CostTools
