#pragma once

#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

enum class BannerKind { info, warning, success };

// One notice in the window's corner. The action runs on the GUI thread when its
// button is pressed; a notice without a button has neither title nor action.
struct Toast
{
    QUuid id = QUuid::createUuid();
    BannerKind kind = BannerKind::info;
    QString text;
    std::optional<QString> actionTitle;
    std::function<void()> action;
};

QString bannerKindName(BannerKind kind);
