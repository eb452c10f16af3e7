#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>
#include <utility>

enum class LoadState { Idle, Loading, Loaded, Failed };

// One loaded result: nothing asked yet, a request running, its value, or a short
// message for the user. Deliberately without equality: the fields holding one
// notify at every assignment, even of the same state.
template <typename T>
class Loadable
{
public:
    Loadable() = default;

    static Loadable idle() { return {}; }
    static Loadable loading() { return Loadable(LoadState::Loading, T{}, {}); }
    static Loadable loaded(T value) { return Loadable(LoadState::Loaded, std::move(value), {}); }
    static Loadable failed(QString message) { return Loadable(LoadState::Failed, T{}, std::move(message)); }

    LoadState state() const { return m_state; }
    bool isIdle() const { return m_state == LoadState::Idle; }
    bool isLoading() const { return m_state == LoadState::Loading; }
    bool isLoaded() const { return m_state == LoadState::Loaded; }
    bool isFailed() const { return m_state == LoadState::Failed; }

    // The value of a loaded result; a default value in every other state.
    const T &value() const { return m_value; }
    // The message of a failed result; empty in every other state.
    const QString &message() const { return m_message; }

private:
    Loadable(LoadState state, T value, QString message)
        : m_state(state), m_value(std::move(value)), m_message(std::move(message))
    {
    }

    LoadState m_state = LoadState::Idle;
    T m_value{};
    QString m_message;
};

// "idle", "loading", "loaded" or "failed": what a view branches on.
QString loadStateName(LoadState state);

// A Loadable as QML reads it: {state, value, message}; value is null unless loaded.
template <typename T, typename ToVariant>
QVariantMap loadableToVariant(const Loadable<T> &loadable, ToVariant toVariant)
{
    return {
        {QStringLiteral("state"), loadStateName(loadable.state())},
        {QStringLiteral("value"), loadable.isLoaded() ? toVariant(loadable.value()) : QVariant()},
        {QStringLiteral("message"), loadable.message()},
    };
}

// A list of gadgets as QML reads it.
template <typename T>
QVariantList gadgetList(const QList<T> &items)
{
    QVariantList out;
    out.reserve(items.size());
    for (const T &item : items)
        out.append(QVariant::fromValue(item));
    return out;
}

// An optional value or list as QML reads it: null when absent.
template <typename T>
QVariant optionalVariant(const std::optional<T> &value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

template <typename T>
QVariant optionalGadgetList(const std::optional<QList<T>> &items)
{
    return items ? QVariant(gadgetList(*items)) : QVariant();
}
