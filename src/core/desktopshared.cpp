/*
 * Decides whether a name in the base folders or the home belongs to the desktop or to shared tools
 * rather than to one application. Each name is folded with foldedName() and looked up in a fixed
 * set that is built once, on first use. A name in the base folders also passes when it begins like
 * KDE's own files. A name in the home passes when either test does.
 */
#include "desktopshared.h"

#include "core/programname.h"

#include <QSet>
#include <QStringList>

#include <initializer_list>

namespace {

// Folds every literal the same way a looked-up name is folded, so the set and the queries compare
// like with like; literals that fold alike become one member.
QSet<QString> foldedSet(std::initializer_list<const char *> names)
{
    QSet<QString> set;
    for (const char *name : names)
        set.insert(foldedName(QLatin1String(name)));
    return set;
}

// Names of the desktop's own files that begin alike: KDE's session, window manager and
// global settings. "kde" only where the desktop's files go on ("kdeglobals", "kded5rc"),
// so that Kdenlive and KDevelop keep their own names.
bool desktopPrefix(const QString &folded)
{
    for (const QLatin1String prefix : {QLatin1String("plasma"), QLatin1String("kwin"), QLatin1String("kglobal"),
                                       QLatin1String("ksmserver"), QLatin1String("kscreenlocker"),
                                       QLatin1String("kactivitymanager"), QLatin1String("kwallet")}) {
        if (folded.startsWith(prefix))
            return true;
    }
    // A name that begins with none of the prefixes above counts only when it begins with "kde" and
    // what follows marks the desktop's own files.
    if (!folded.startsWith(QLatin1String("kde")))
        return false;
    // This is the part after "kde": "kdeglobals" leaves "globals", and "kdenlive" leaves "nlive".
    const QStringView rest = QStringView(folded).sliced(3);
    // Plain "kde", or "kde" followed by a digit or a sign as in "kde4", counts; only a letter
    // after "kde" needs the checks below.
    if (rest.isEmpty() || !rest.front().isLetter())
        return true;
    // These words continue the desktop's own file names. "nlive" matches none of them and does not
    // begin with "d", so "kdenlive" ends false below.
    for (const QLatin1String word : {QLatin1String("globals"), QLatin1String("defaults"), QLatin1String("surc"),
                                     QLatin1String("org"), QLatin1String("share"), QLatin1String("connect")}) {
        if (rest.startsWith(word))
            return true;
    }
    // "kded5rc", "kded6", "kdedrc": the desktop's service daemon.
    return rest.startsWith(u'd') && (rest.size() == 1 || !rest.at(1).isLetter() || rest.sliced(1) == u"rc");
}

} // namespace

bool sharedByDesktop(const QString &entry)
{
    // A name counts only when its folded form equals a member exactly, so "fontsx" is not "fonts",
    // unless a prefix below accepts it.
    static const QSet<QString> shared = foldedSet({
        "applications", "autostart", "desktop-directories", "menus", "mime", "mimeapps.list", "defaults.list",
        "user-dirs.dirs", "user-dirs.locale", "user-dirs.conf", "recently-used.xbel", "recently-used",
        "fonts", "fontconfig", "icons", "themes", "sounds", "color-schemes", "aurorae", "wallpapers",
        "backgrounds", "keyrings", "dconf", "gconf", "gtk-2.0", "gtk-3.0", "gtk-4.0", "gtkrc", "gtkrc-2.0",
        "qt5ct", "qt6ct", "Kvantum", "QtProject", "QtProject.conf", "Trolltech.conf", "systemd",
        "environment.d", "dbus-1", "pulse", "pipewire", "wireplumber", "alsa", "Electron", "Trash",
        "thumbnails", "xdg-desktop-portal", "flatpak", "gvfs-metadata", "tracker", "tracker3",
        "gnome-session", "gnome-shell", "gnome-settings-daemon", "goa-1.0", "session", "sessions",
        "xsettingsd", "ibus", "fcitx", "fcitx5", "baloofilerc", "baloo", "krunnerrc", "kxkbrc",
        "kcminputrc", "kiorc", "kservicemenurc", "ktimezonedrc", "kaccessrc", "khotkeysrc",
        "powermanagementprofilesrc", "powerdevilrc", "breezerc", "katevirc", "kateschemarc",
        "katesyntaxhighlightingrc", "katemoderc", "kxmlgui5", "kxmlgui6", "knewstuff3", "kservices5",
        "kservicetypes5", "klipper", "kscreen", "kwalletd", "xfce4", "lxqt", "lxsession", "lxpanel",
        "openbox", "cinnamon", "mate", "budgie-desktop", "deepin", "cosmic", "gnome", "kde", "xdg",
        "keyring", "nautilus", "nemo", "mimeinfo.cache", "vulkan", "mesa_shader_cache",
        "nvidia", "fontconfig-cache", "qtshadercache", "icon-cache.kcache", "ksycoca5", "ksycoca6",
        "gstreamer-1.0", "containers", "JetBrains", "pip", "go-build", "yarn", "pnpm", "node-gyp",
    });
    // The name is folded once and tried against both tests: "kwinrulesrc" is no member of the set,
    // but it passes on its "kwin" prefix.
    const QString folded = foldedName(entry);
    return shared.contains(folded) || desktopPrefix(folded);
}

bool wellKnownInHome(const QString &name)
{
    // Built once on the first call, like the set above, and folded the same way as the name being
    // looked up.
    static const QSet<QString> known = foldedSet({
        "ssh", "gnupg", "pki", "local", "config", "cache", "var", "mozilla", "themes", "icons", "fonts",
        "Trash", "dbus", "kde", "kde4", "gnome", "gnome2", "gnome2_private", "gconf", "gvfs", "nv",
        "bashrc", "bash_profile", "bash_history", "bash_logout", "bash_aliases", "profile", "inputrc",
        "zshrc", "zshenv", "zprofile", "zlogin", "zlogout", "zsh_history", "zcompdump", "oh-my-zsh",
        "xinitrc", "xsession", "xsessionrc", "xsession-errors", "xprofile", "Xresources", "Xdefaults",
        "Xauthority", "ICEauthority", "dmrc", "face", "gtkrc-2.0", "pam_environment", "selected_editor",
        "sudo_as_admin_successful", "lesshst", "wget-hsts", "python_history", "node_repl_history",
        "gitconfig", "git-credentials", "netrc", "npmrc", "yarnrc", "vim", "vimrc", "viminfo", "emacs",
        "emacs.d", "nano", "tmux", "tmux.conf", "screenrc", "cargo", "rustup", "npm", "nvm", "pyenv",
        "rbenv", "gem", "m2", "gradle", "docker", "kube", "aws", "azure", "android", "java", "conda",
        "dotnet", "mono", "wine", "steam", "local", "fzf", "pulse-cookie", "esd_auth", "thumbnails",
        "password-store", "certs", "keychain", "ansible", "terraform.d", "sdkman", "bun", "deno",
        "go", "ipython", "jupyter", "cups", "sane",
    });
    // Anything the desktop shares counts here too, so "fonts", "icons" or a name beginning with
    // "kwin" is kept in the home as well as in the base folders.
    return known.contains(foldedName(name)) || sharedByDesktop(name);
}
