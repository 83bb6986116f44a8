# What the program alone needs: the library of app/ (single instance, dialog fitting; its row
# of the layer table) that tests link, the program itself, and its pictures and Qt's
# Brazilian Portuguese translation embedded as resources.

set(MRVD_QT_PT_BR_QM "/usr/share/qt6/translations/qtbase_pt_BR.qm" CACHE FILEPATH
    "Qt's Brazilian Portuguese translation (Debian package qt6-translations-l10n)")
if(NOT EXISTS ${MRVD_QT_PT_BR_QM})
  message(FATAL_ERROR "Falta ${MRVD_QT_PT_BR_QM}: instale o pacote qt6-translations-l10n "
                      "(scripts/deps.sh) ou indique MRVD_QT_PT_BR_QM.")
endif()

add_executable(mrvd_gen_app_pictures ${CMAKE_SOURCE_DIR}/tools/gen_app_pictures.cpp)
target_link_libraries(mrvd_gen_app_pictures PRIVATE Qt6::Gui)

set(MRVD_APPRES ${CMAKE_BINARY_DIR}/appres)
add_custom_command(
  OUTPUT ${MRVD_APPRES}/splash/splash.png ${MRVD_APPRES}/icons/marvendo.png
  COMMAND ${CMAKE_COMMAND} -E make_directory ${MRVD_APPRES}/splash ${MRVD_APPRES}/icons
  COMMAND mrvd_gen_app_pictures ${MRVD_APPRES}/splash/splash.png ${MRVD_APPRES}/icons/marvendo.png
  DEPENDS mrvd_gen_app_pictures
  COMMENT "Drawing the splash picture and the window icon")
add_custom_command(
  OUTPUT ${MRVD_APPRES}/translations/qtbase_pt_BR.qm
  COMMAND ${CMAKE_COMMAND} -E make_directory ${MRVD_APPRES}/translations
  COMMAND ${CMAKE_COMMAND} -E copy ${MRVD_QT_PT_BR_QM} ${MRVD_APPRES}/translations/qtbase_pt_BR.qm
  DEPENDS ${MRVD_QT_PT_BR_QM})

qt_add_resources(marvendo_app "marvendo_app" PREFIX "/" BASE ${MRVD_APPRES}
  FILES ${MRVD_APPRES}/splash/splash.png ${MRVD_APPRES}/icons/marvendo.png
        ${MRVD_APPRES}/translations/qtbase_pt_BR.qm)

add_executable(marvendo ${CMAKE_SOURCE_DIR}/app/main.cpp)
mrvd_layer_includes(marvendo marvendo_app)
target_link_libraries(marvendo PRIVATE marvendo_app)
