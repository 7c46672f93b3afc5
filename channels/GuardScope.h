// Sets a flag for the lifetime of a scope and gives back its previous value afterwards, also when
// the scope is left early: the update guard around code that moves controls without sending.
#pragma once

namespace kova::channels {

class FlagScope {
public:
    explicit FlagScope(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = old_; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
    bool old_;
};

}  // namespace kova::channels
