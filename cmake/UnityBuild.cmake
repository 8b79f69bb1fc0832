# Unity builds (-DCMAKE_UNITY_BUILD=ON, used by scripts/test.sh for the sanitized tree, whose compile time is the
# longest step of a small CI machine): the sources below keep helpers of the same name in their anonymous
# namespaces as another source of their target, so they are compiled on their own there. The screens of content/
# each keep their own small drawing helpers of the same names: that target is built source by source
# (tossway_content's UNITY_BUILD OFF in CMakeLists.txt).
set(TOSSWAY_UNITY_ALONE
  progression/BestRateNode.cpp
  progression/MissionManager.cpp
  progression/SkillUseLayout.cpp
  progression/TicketNode.cpp
  server/site/StaticSite.cpp
  server/store/SqliteStore.cpp
  server/store/SqliteTransfer.cpp
  tests/boot/LoadManagerTest.cpp
  tests/boot/SceneLoaderTest.cpp
  tests/services/ads/AdRewardManagerTest.cpp
  tests/services/ads/HouseAdProviderTest.cpp
)

# Marks TOSSWAY_UNITY_ALONE in every folder that defines targets, so the mark holds wherever a source is built.
function(tossway_unity_alone)
  if(NOT CMAKE_UNITY_BUILD)
    return()
  endif()
  set(dirs ${PROJECT_SOURCE_DIR})
  set(pending ${PROJECT_SOURCE_DIR})
  while(pending)
    list(POP_FRONT pending dir)
    get_property(subs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subs})
    list(APPEND pending ${subs})
  endwhile()
  list(TRANSFORM TOSSWAY_UNITY_ALONE PREPEND ${PROJECT_SOURCE_DIR}/ OUTPUT_VARIABLE files)
  set_source_files_properties(${files} DIRECTORY ${dirs} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
