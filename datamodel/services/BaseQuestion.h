#pragma once
// The numbered message catalogue: every warning, error, note and question of the program is shown
// by number through it. The catalogue keeps no answers itself; the host decides where remembered
// answers live through the two state events. The dialog is a window of the main program, reached
// through a hook so that this library stays free of widgets and tests can answer it.

// Dialog types, buttons and modal results are those of the shared message dialogs (types only).
#include "base/forms/UiServices.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TQuestionMgr;

constexpr int QuestionButtonCount = 12;

// Component names the dialog gives its buttons, in bit order.
const QStringList& QuestionButtonNames();

// Caller data of one showing.
class TQuestionCustomInfo {
public:
    virtual ~TQuestionCustomInfo() = default;
};

// Places the dialog's left and top edge; a negative value leaves that edge to the dialog.
class TQuestionPos : public TQuestionCustomInfo {
public:
    TQuestionPos(int32_t x = -1, int32_t y = -1) : X(x), Y(y) { }
    int32_t X;
    int32_t Y;
};

// What the dialog host needs to show one entry, and what it hands back.
struct TQuestionDialogRequest {
    QString Text;
    TMsgDlgType DlgType = mtWarning;
    TMsgDlgButtons Buttons = 0;
    // The "do not show again" box is offered; while ticked only EnabledButtons stay usable
    // (QuestionButtonEnabled tells the host which).
    bool CheckboxOffered = false;
    TMsgDlgButtons EnabledButtons = 0;
    QString CheckboxCaption;
    // Edges to move; -1 leaves an edge as the dialog places itself.
    int32_t Left = -1;
    int32_t Top = -1;
    // Answers of the host: the modal result and the state of the box when the dialog closed.
    int ModalResult = mrNone;
    bool CheckboxTicked = false;
};

// The dialog host the main program installs; returns nothing itself, it fills the request.
using TQuestionDialogHook = std::function<void(TQuestionDialogRequest&)>;
// Installs the host (empty removes it); returns the previous one.
TQuestionDialogHook SetQuestionDialogHook(TQuestionDialogHook hook);

// Whether a button is usable while the box is ticked or unticked.
bool QuestionButtonEnabled(TMsgDlgButtons enabledButtons, TMsgDlgBtn button, bool ticked);

class TQuestion {
public:
    TQuestion() = default;
    TQuestion(const TQuestion&) = delete;
    TQuestion& operator=(const TQuestion&) = delete;

    int32_t QID = 0;
    QString Short_Name;
    QString Message;
    bool Global = false;
    bool UserSpezific = false;
    bool DontShowAgainCheckbox = false;
    TMsgDlgType DlgType = mtWarning;
    TMsgDlgButtons Buttons = 0;
    TMsgDlgButtons EnabledButtons = 0;
    QString Kategorie = QStringLiteral("E");
    bool DontShowAgain = false;
    int32_t LastResult = 0;
    const TQuestionCustomInfo* CustomInfo = nullptr;
    TQuestionMgr* Parent = nullptr;

    QString asCFGLine() const;
    void setAsCFGLine(const QString& line);

    QString CalcMessageText(const QStringList& params) const;
    int ShowMessage(const QStringList& params);
    int ShowMessageEx(const QString& text);
};

// Fills numbered placeholders in one scan: a parameter's own text is never searched again, so a
// parameter holding "%1" or "%s" arrives unchanged. Only one-digit placeholders exist.
QString QuestionFillParams(const QString& pattern, const QStringList& params);

class TQuestionList {
public:
    explicit TQuestionList(TQuestionMgr* parent = nullptr) : m_parent(parent) { }
    TQuestionMgr* Parent() const { return m_parent; }
    int Count() const { return int(m_items.size()); }
    TQuestion* operator[](int index) const;
    int Add(std::unique_ptr<TQuestion> item);
    void Insert(int index, std::unique_ptr<TQuestion> item);
    // Frees the entry; returns its former index or -1.
    int Remove(TQuestion* item);
    int IndexOf(const TQuestion* item) const;
    // The first entry with the number in list order, or null.
    TQuestion* GetItemByQUID(int32_t qid) const;
    void Clear() { m_items.clear(); }

private:
    void CheckIndex(int index, bool insert) const;
    TQuestionMgr* m_parent;
    std::vector<std::unique_ptr<TQuestion>> m_items;
};

struct TMultiQuestion {
    int32_t QID = 0;
    QString Message;
};
using TMultiQuestionList = std::vector<std::unique_ptr<TMultiQuestion>>;

using TQuestionEvent = std::function<void(TQuestion&)>;

class TQuestionMgr {
public:
    TQuestionMgr();
    TQuestionMgr(const TQuestionMgr&) = delete;
    TQuestionMgr& operator=(const TQuestionMgr&) = delete;

    TQuestionList Questions;
    TMultiQuestionList MultiQuestionList;
    TQuestionEvent OnReadState;
    TQuestionEvent OnWriteState;

    // A running wait window is hidden while the entry asks and shown again afterwards.
    int ShowMessage(int32_t qid, const QStringList& params = {}, const TQuestionCustomInfo* customInfo = nullptr);
    void StartMultiQuestion();
    void AddMultiQuestion(int32_t qid, const QStringList& params = {}, const TQuestionCustomInfo* customInfo = nullptr);
    int ShowMultiQuestion();
};

// The process-wide catalogue, created with its built-in entries on first call.
TQuestionMgr& glbQuestionMgr();
// Frees the process-wide catalogue (package end); the next call creates it again.
void FreeQuestionMgr();

// Where the host keeps remembered answers: one decimal text per entry, keyed by whether it is
// kept installation-wide, the user id (0 for all users) and the entry number.
class IQuestionStateStore {
public:
    virtual ~IQuestionStateStore() = default;
    // False when no database to hold answers is open at the moment.
    virtual bool Available(bool global) const = 0;
    virtual QString Read(bool global, int32_t userId, int32_t qid) const = 0;
    virtual void Write(bool global, int32_t userId, int32_t qid, const QString& answer) = 0;
};

// Installs both state events of the manager over a store (not owned; null removes them).
// userId gives the logged-in user's id for user-specific entries.
void InstallQuestionStateStore(TQuestionMgr& mgr, IQuestionStateStore* store, std::function<int32_t()> userId);
