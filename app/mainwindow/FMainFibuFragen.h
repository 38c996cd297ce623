#pragma once
// Remembered answers of the catalogue's questions, kept as user activities: installation-wide
// questions in the program database, a client's questions in the client database.

#include "datamodel/services/BaseQuestion.h"

#include <QtCore/QSet>

#include <cstdint>

// The two tables as the catalogue's answer store; users are known by their system user id.
class TFibuFrageSpeicher : public IQuestionStateStore {
public:
    // The program database needs a logged-in user as well; the client database only itself.
    bool Available(bool global) const override;
    QString Read(bool global, int32_t userId, int32_t qid) const override;
    void Write(bool global, int32_t userId, int32_t qid, const QString& answer) override;
};

// The system user id of the logged-in user, 0 without log-in.
int32_t FibuFrageBenutzer();

// The handlers the main window installs into the catalogue.
class TFibuFrageStatus {
public:
    TFibuFrageStatus();
    TFibuFrageStatus(const TFibuFrageStatus&) = delete;
    TFibuFrageStatus& operator=(const TFibuFrageStatus&) = delete;
    void Lesen(TQuestion& q);
    void Schreiben(TQuestion& q);

private:
    void KaestchenMerken(const TQuestion& q, bool vorher);
    TFibuFrageSpeicher fSpeicher;
    TQuestionEvent fLesen;
    TQuestionEvent fSchreiben;
    // Questions whose box was taken away only because their database was not open.
    QSet<int32_t> fOhneKaestchen;
};
