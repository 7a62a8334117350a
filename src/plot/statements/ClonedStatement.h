#pragma once

#include "plot/statements/PlotStatement.h"

#include <memory>

namespace quillet {

/// Gives `Statement`, which derives from `Base` through this class, the `clone` that copies it whole with its own
/// copy constructor. A statement whose copy constructor is private names this class its friend.
template <class Statement, class Base>
class ClonedStatement : public Base {
public:
    using Base::Base;

    [[nodiscard]] std::unique_ptr<PlotStatement> clone() const override {
        return std::unique_ptr<PlotStatement>(new Statement(static_cast<const Statement&>(*this)));
    }
};

} // namespace quillet
