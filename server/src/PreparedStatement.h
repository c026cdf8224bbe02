#pragma once
#include <string>

namespace slotserver {

// A back end's compiled statement, cached by its connection and handed out
// one use at a time through Statement. Parameters are numbered from 1; values
// are only ever bound, never pasted into SQL text.
class PreparedStatement {
  public:
    virtual ~PreparedStatement() = default;
    virtual void bindInteger(int index, long long value) = 0;
    virtual void bindReal(int index, double value) = 0;
    virtual void bindText(int index, const std::string& value) = 0;
    virtual void bindBlob(int index, const std::string& bytes) = 0;
    virtual void bindNull(int index) = 0;
    // True while a row is available; throws DatabaseError on failure.
    virtual bool step() = 0;
    // Rows changed by the statement once it ran to completion.
    virtual int changes() = 0;
    virtual long long integer(int column) const = 0;
    virtual double real(int column) const = 0;
    virtual std::string text(int column) const = 0;
    virtual std::string blob(int column) const = 0;
    virtual bool isNull(int column) const = 0;
    // Ready for the next use: rows and bindings dropped.
    virtual void reset() = 0;
};

}  // namespace slotserver
