"""A fresh Firefox ESR profile for the browser tests: no first-run pages, no updates, reports or
background services, and every connection beyond 127.0.0.1 sent to a proxy that is not there, so
that the browser reaches nothing outside the machine whatever it would try."""

import json
import os

PREFS = {
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "browser.startup.page": 0,
    "startup.homepage_welcome_url": "about:blank",
    "startup.homepage_welcome_url.additional": "",
    "browser.aboutwelcome.enabled": False,
    "browser.newtabpage.enabled": False,
    "browser.sessionstore.resume_from_crash": False,
    "browser.tabs.warnOnClose": False,
    "browser.warnOnQuit": False,
    "browser.translations.automaticallyPopup": False,
    "browser.urlbar.suggest.searches": False,
    "browser.search.update": False,
    "browser.region.update.enabled": False,
    "browser.discovery.enabled": False,
    "toolkit.startup.max_resumed_crashes": -1,
    "datareporting.policy.dataSubmissionEnabled": False,
    "datareporting.healthreport.uploadEnabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "toolkit.telemetry.enabled": False,
    "app.update.disabledForTesting": True,
    "app.normandy.enabled": False,
    "app.normandy.api_url": "",
    "extensions.update.enabled": False,
    "extensions.getAddons.cache.enabled": False,
    "extensions.systemAddon.update.enabled": False,
    "media.gmp-manager.updateEnabled": False,
    "browser.safebrowsing.malware.enabled": False,
    "browser.safebrowsing.phishing.enabled": False,
    "browser.safebrowsing.downloads.enabled": False,
    "browser.safebrowsing.blockedURIs.enabled": False,
    "network.captive-portal-service.enabled": False,
    "network.connectivity-service.enabled": False,
    "network.http.speculative-parallel-limit": 0,
    "network.dns.disablePrefetch": True,
    "network.prefetch-next": False,
    "network.trr.mode": 5,
    "dom.push.enabled": False,
    "services.settings.server": "http://127.0.0.1:9/",
    "security.OCSP.enabled": 0,
    # Everything but 127.0.0.1 (never proxied) goes to the discard port, which refuses it.
    "network.proxy.type": 1,
    "network.proxy.http": "127.0.0.1",
    "network.proxy.http_port": 9,
    "network.proxy.ssl": "127.0.0.1",
    "network.proxy.ssl_port": 9,
    "network.proxy.socks": "127.0.0.1",
    "network.proxy.socks_port": 9,
    "network.proxy.share_proxy_settings": True,
}


def make_profile(path, extra=None):
    """Writes a profile with PREFS (and `extra`) to `path`; returns the path."""
    os.makedirs(path, exist_ok=True)
    with open(os.path.join(path, "user.js"), "w", encoding="utf-8") as f:
        for name, value in {**PREFS, **(extra or {})}.items():
            f.write(f"user_pref({json.dumps(name)}, {json.dumps(value)});\n")
    return path
