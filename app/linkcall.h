#pragma once
// One call from a part of the monitor to another, held in a link table and
// named. The start-up fills every entry; an entry left empty is a defect:
// calling it logs its name (once) and answers the type's empty value, and
// the start-up check lists it (UnsetLinkCalls), so that a test of the real
// start-up fails on it instead of the program silently doing nothing.

#include <QStringList>

#include <functional>
#include <type_traits>
#include <utility>

// Logs in the technical log, once per name, that the call has no receiver.
void ReportUnsetLinkCall(const char* name);
// Logs in the technical log the calls that the start-up left without a
// receiver; nothing when names is empty.
void ReportUnsetLinks(const QStringList& names);

template <typename Sig> class LinkCall;

template <typename R, typename... A> class LinkCall<R(A...)> {
public:
    explicit LinkCall(const char* name)
        : name_(name)
    {
    }
    LinkCall(const LinkCall&) = default;
    LinkCall& operator=(const LinkCall&) = default;

    template <typename F, typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, LinkCall>>>
    LinkCall& operator=(F&& f)
    {
        fn_ = std::forward<F>(f);
        return *this;
    }

    explicit operator bool() const { return bool(fn_); }
    const char* name() const { return name_; }

    R operator()(A... args) const
    {
        if (!fn_) {
            ReportUnsetLinkCall(name_);
            if constexpr (std::is_void_v<R>)
                return;
            else
                return R {};
        }
        return fn_(std::forward<A>(args)...);
    }

private:
    const char* name_;
    std::function<R(A...)> fn_;
};

// The names of the calls given that are empty.
template <typename... L> QStringList UnsetLinkCalls(const L&... calls)
{
    QStringList names;
    ((calls ? void() : void(names << QLatin1String(calls.name()))), ...);
    return names;
}
