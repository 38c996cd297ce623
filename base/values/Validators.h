#pragma once
// Validators decide whether a typed value is admissible and say in German what would be: a set
// of allowed characters, ranges, allowed values. Lists of them travel in streams with stored
// definitions. EValidationViolation is the exception for invalid input; it carries the control
// that should receive the focus.

#include "base/values/TypInfo.h"
#include "base/values/Values.h"

#include <QtCore/QIODevice>
#include <QtCore/QPointer>
#include <QtCore/QObject>

#include <memory>
#include <vector>

class TValidator : public TPersistent {
    QK_OBJECT(TValidator, TPersistent, TClassInfo)
public:
    virtual void WriteData(QIODevice& stream) = 0;
    virtual void ReadData(QIODevice& stream) = 0;
    virtual bool Validate(TValue* val) = 0;
    virtual QString Explanation() = 0;
};

class TValidatorList : public TPersistent {
    QK_OBJECT(TValidatorList, TPersistent, TClassInfo)
public:
    void AddValidator(TValidator* validator);
    int Count() const { return int(fList.size()); }
    TValidator* Get(int i) const { return fList.at(size_t(i)).get(); }
    void Delete(int i) { fList.erase(fList.begin() + i); }
    bool Validate(TValue* val);
    QString Explanation();
    void WriteData(QIODevice& stream);
    void ReadData(QIODevice& stream);

private:
    std::vector<std::unique_ptr<TValidator>> fList;
};

class TRange : public TPersistent {
    QK_OBJECT(TRange, TPersistent, TClassInfo)
public:
    TRange() = default;
    TRange(std::unique_ptr<TValue> fromVal, std::unique_ptr<TValue> toVal);
    TValue* FromVal() const { return fFromVal.get(); }
    TValue* ToVal() const { return fToVal.get(); }
    // Replaces both bounds (a stored filter adapted to the class it is used on).
    void SetBounds(std::unique_ptr<TValue> fromVal, std::unique_ptr<TValue> toVal)
    {
        fFromVal = std::move(fromVal);
        fToVal = std::move(toVal);
    }
    bool IsIn(TValue* val);
    QString Explanation();
    void WriteData(QIODevice& stream);
    void ReadData(QIODevice& stream);

private:
    std::unique_ptr<TValue> fFromVal;
    std::unique_ptr<TValue> fToVal;
};

class TCharValidator : public TValidator {
    QK_OBJECT(TCharValidator, TValidator, TClassInfo)
public:
    TCharValidator() = default;
    explicit TCharValidator(const QString& chars) : fChars(chars) { }
    QString fChars;
    bool IsIn(QChar c) const;
    bool Validate(TValue* val) override;
    QString Explanation() override;
    void WriteData(QIODevice& stream) override;
    void ReadData(QIODevice& stream) override;
};

class TRangeValidator : public TValidator {
    QK_OBJECT(TRangeValidator, TValidator, TClassInfo)
public:
    void AddRange(TRange* range);
    // Takes ownership of both bounds.
    void AddFromTo(TValue* fromVal, TValue* toVal);
    int Count() const { return int(fList.size()); }
    TRange* Get(int i) const { return fList.at(size_t(i)).get(); }
    void Delete(int i) { fList.erase(fList.begin() + i); }
    bool Validate(TValue* val) override;
    QString Explanation() override;
    void WriteData(QIODevice& stream) override;
    void ReadData(QIODevice& stream) override;

private:
    std::vector<std::unique_ptr<TRange>> fList;
};

class TValueValidator : public TValidator {
    QK_OBJECT(TValueValidator, TValidator, TClassInfo)
public:
    // Takes ownership.
    void AddValue(TValue* val);
    int Count() const { return int(fList.size()); }
    bool Validate(TValue* val) override;
    QString Explanation() override;
    void WriteData(QIODevice& stream) override;
    void ReadData(QIODevice& stream) override;

private:
    std::vector<std::unique_ptr<TValue>> fList;
};

// Invalid input; fControl is the control to focus (may be none).
class EValidationViolation : public Exception {
public:
    explicit EValidationViolation(const QString& message = QString());
    // The help context, when 0, comes from the control's "HelpContext" property.
    static EValidationViolation CreateForControl(const QString& msg, int aHCtx, QObject* aCtrl);
    [[noreturn]] static void CreateAndRaise(const QString& msg, int aHCtx, QObject* aCtrl);
    QPointer<QObject> fControl;
    bool fWriteToLog = false;
    int HelpContext = 0;
};

void RegisterValidatorClasses();
