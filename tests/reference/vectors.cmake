# The reference vectors, written at build time by generate_vectors.py into
# reference-vectors.txt of the current build folder (after checking the
# model against the worked values), and the test that holds their digest to
# the pinned one. Included by every build that runs the vectors.
#
#   quorin_reference_vectors(TARGET)  # TARGET: the custom target that writes them
set(QUORIN_REFERENCE_DIR ${CMAKE_CURRENT_LIST_DIR})

function(quorin_reference_vectors target)
    add_custom_command(
        OUTPUT reference-vectors.txt
        COMMAND ${CMAKE_COMMAND} -E env QUORIN_EXPORTS_JSON=${QUORIN_EXPORTS_JSON}
                ${Python3_EXECUTABLE} -B ${QUORIN_REFERENCE_DIR}/generate_vectors.py
                reference-vectors.txt
        DEPENDS ${QUORIN_REFERENCE_DIR}/generate_vectors.py ${QUORIN_REFERENCE_DIR}/model.py
                ${QUORIN_REFERENCE_DIR}/worked_examples.py ${QUORIN_REFERENCE_DIR}/worked-values.txt
                ${QUORIN_REFERENCE_DIR}/vector_format.py ${QUORIN_EXPORTS_JSON}
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
        COMMENT "Writing reference vectors from the reference model"
        VERBATIM)
    add_custom_target(${target} ALL DEPENDS reference-vectors.txt)
    add_test(NAME vectors.pinned
             COMMAND ${Python3_EXECUTABLE} -B ${QUORIN_REFERENCE_DIR}/pinned_digest.py
                     ${CMAKE_CURRENT_BINARY_DIR}/reference-vectors.txt
                     ${QUORIN_REFERENCE_DIR}/reference-vectors.sha256)
endfunction()
