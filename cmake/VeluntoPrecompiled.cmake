# Precompiled headers: one list per layer, each the Qt and standard headers that most files of the layer
# include (parsing them was two thirds of a file's compile). Only headers we do not edit go here, so that
# touching one of ours never rebuilds a precompiled header. Targets of a layer share one precompiled header
# (REUSE_FROM) when their flags match.
# Test code has none: a test file is small beside the headers, and loading a precompiled header of the
# widgets, GoogleTest and Qt Test (280 MB here) cost more system time than it saved in parsing (a screen test:
# 12.2 s user + 8.9 s system with it, 14.2 + 1.6 s without).

set(VELUNTO_PCH_CORE
    <algorithm> <functional> <memory> <optional> <utility> <vector>
    <QByteArray> <QDateTime> <QDir> <QFile> <QHash> <QJsonArray> <QJsonDocument> <QJsonObject> <QList>
    <QObject> <QPointer> <QRegularExpression> <QSet> <QString> <QStringList> <QUrl> <QVariant> <QVariantMap>)
set(VELUNTO_PCH_NETWORK ${VELUNTO_PCH_CORE}
    <QNetworkAccessManager> <QNetworkReply> <QNetworkRequest> <QSslConfiguration>)
set(VELUNTO_PCH_WIDGETS ${VELUNTO_PCH_NETWORK}
    <QColor> <QFont> <QFontMetricsF> <QImage> <QMouseEvent> <QPainter> <QRectF> <QSizeF> <QWidget>)
set(VELUNTO_PCH_SANDBOX ${VELUNTO_PCH_CORE}
    <QHttpServer> <QHttpServerRequest> <QHttpServerResponder> <QSqlDatabase> <QSqlQuery> <QTcpSocket>)

# velunto_precompile(TARGET LIST): TARGET compiles with the precompiled header of LIST (CORE, NETWORK,
# WIDGETS or SANDBOX); the first target of a list builds it, the others reuse it. A precompiled header
# is only used by a file that defines every macro its maker defined (the compiler checks), so the maker of
# a list is the lowest target of its layer and keeps its own definitions on single files.
function(velunto_precompile target list)
  if(NOT VELUNTO_PRECOMPILED_HEADERS)
    return()
  endif()
  get_property(owner GLOBAL PROPERTY VELUNTO_PCH_OWNER_${list})
  if(owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  else()
    target_precompile_headers(${target} PRIVATE ${VELUNTO_PCH_${list}})
    set_property(GLOBAL PROPERTY VELUNTO_PCH_OWNER_${list} ${target})
  endif()
endfunction()
