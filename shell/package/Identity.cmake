# The identity of the sparse package that gives Explorer's own menu (Windows 11) its
# signing command. Every other file reads it from here through the manifest.
#
# The publisher must be the subject of the certificate the package is signed with,
# written as Windows writes a distinguished name ("CN=..., O=..., C=..."); set
# QUENDRA_PACKAGE_PUBLISHER when configuring to match the shipping certificate.
set(QUENDRA_PACKAGE_NAME "Tarsel.Quendra3.ExplorerMenu")
set(QUENDRA_PACKAGE_DISPLAY_NAME "Quendra 3.0")
set(QUENDRA_PACKAGE_PUBLISHER_DISPLAY_NAME "Tarsel")
set(QUENDRA_PACKAGE_VERSION "1.6.5.0")
set(QUENDRA_PACKAGE_PUBLISHER "CN=Tarsel, O=Tarsel, C=LV" CACHE STRING
    "Publisher of the sparse package: the subject of the signing certificate")
